#include "scenes/GameTicTacToeScene.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scenes.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "foundation/SceneLoader.h"
#include "games/tictactoe/AI.h"
#include "games/tictactoe/GameManager.h"
#include "games/tictactoe/GameManagerView.h"
#include "games/tictactoe/Space.h"
#include "scenes/MatchTemplates.h"
#include "scenes/Widgets.h"

#include <string>

namespace Builders {

namespace W = Widgets;
using W::Place;
using Engine::Ref;
using Engine::SceneObject;
using namespace Games::TicTacToe;

namespace {

constexpr float CELL = 120; // our choice: a board of three 120-point cells a side

void BuildBoard(GameManager& manager, GameManagerView& view, SceneObject& managerObject) {
    // the board as three rows of text, listed before the cells, for presenters that draw no sprites
    auto& rows = W::Panel(&managerObject, "boardText");
    rows.AddComponent<Engine::Ui::VerticalLayoutGroup>();
    Place(rows, {0, -CELL * 2}, {CELL * 3, CELL});
    for (size_t i = 0; i < view.boardRows.size(); ++i)
        view.boardRows[i] = W::PlainText(&rows, "boardRow" + std::to_string(i));

    auto& board = W::Panel(&managerObject, "board");
    Place(board, {0, 0}, {CELL * 3, CELL * 3});
    auto& grid = board.AddComponent<Engine::Ui::GridLayoutGroup>();
    grid.SetCellSize({CELL, CELL});
    grid.SetConstraint(Engine::Ui::GridConstraint::FixedColumnCount);
    grid.SetConstraintCount(3);
    // cell index = 3 x row + column, as the line table counts them; tapped by name
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            const std::string name = "cell_" + std::to_string(row) + "_" + std::to_string(col);
            auto& button = W::LocalButton(&board, name, "", "");
            manager.spaces.emplace_back(button.GameObject().AddComponent<Space>());
        }
}

void BuildHud(GameManagerView& view, SceneObject& managerObject) {
    auto& turn = W::PlainText(&managerObject, "turnText");
    Place(turn.GameObject(), {0, CELL * 2.5f}, {CELL * 3, CELL / 2});
    view.turnText = turn;

    auto& bar = W::Panel(&managerObject, "timerSlider");
    Place(bar, {0, CELL * 2}, {CELL * 3, CELL / 8});
    view.timerSlider = bar.AddComponent<Engine::Ui::Slider>();
    view.timerFill = W::Picture(&bar, "timerFill");
    view.timerText = W::PlainText(&managerObject, "timerText");
    Place(view.timerText->GameObject(), {0, CELL * 1.75f}, {CELL * 3, CELL / 4});
    // our choice: green while most of the turn is left, through yellow to red at the end
    view.timerColor.SetKeys({{Engine::Color{0.90f, 0.20f, 0.20f, 1}, 0},
                             {Engine::Color{0.95f, 0.80f, 0.20f, 1}, 0.5f},
                             {Engine::Color{0.25f, 0.75f, 0.35f, 1}, 1}},
                            {{1, 0}, {1, 1}});
}

void BuildPanels(GameManagerView& view, SceneObject& managerObject) {
    auto& countdown = W::Panel(&managerObject, "countdownPanel");
    view.countdownPanel = Ref<SceneObject>(countdown);
    view.countdownText = W::PlainText(&countdown, "countdownText", "3");

    auto& results = W::Panel(&managerObject, "resultsPanel");
    view.resultsPanel = Ref<SceneObject>(results);
    view.resultText = W::PlainText(&results, "resultText");
    // our choice: the results panel's one button goes back to the menu, whose games tab opens again
    auto& back = W::LocalButton(&results, "returnToMenuBtn", "SharedGame_UI", "RETURN_TO_MENU");
    back.OnClick().AddPersistentListener([] {
        if (SceneLoader::HasInstance()) SceneLoader::Instance().LoadMenu();
    });
}

} // namespace

void BuildTicTacToeScene(bool isAIEnable) {
    auto& root = SceneObject::CreateUi("TicTacToe");
    auto& managerObject = SceneObject::CreateUi("GameManager", &root);
    auto& manager = managerObject.AddComponent<GameManager>();
    auto& view = managerObject.AddComponent<GameManagerView>();
    auto& ai = managerObject.AddComponent<OpponentAI>();

    manager.timePerTurn = 10;
    manager.IsAIEnable = isAIEnable;
    // our choice: blue for the player, red for the other side
    manager.playerColor = Engine::Color{0.20f, 0.45f, 0.90f, 1};
    manager.opponentColor = Engine::Color{0.90f, 0.25f, 0.25f, 1};
    manager.xSprite = "tictactoe_x";
    manager.oSprite = "tictactoe_o";
    manager.emptySprite = "tictactoe_empty";

    // our choice: the easy set keeps the defaults; medium blocks more and skips fewer turns; hard always
    // blocks and never skips. The scene plays medium.
    ai.mediumParameters.stopPlayerChance = 0.75f;
    ai.mediumParameters.noSelectionChance = 0.05f;
    ai.hardParameters.stopPlayerChance = 1;
    ai.hardParameters.noSelectionChance = 0;
    ai.currentDifficulty = OpponentAI::Difficulty::Medium;

    BuildHud(view, managerObject);
    BuildBoard(manager, view, managerObject);
    BuildPanels(view, managerObject);
}

void RegisterGameTicTacToeScene() {
    Engine::Scenes::Register("TicTacToe", [] { BuildTicTacToeScene(true); });
}

} // namespace Builders
