#include "engine/core/RectTransform.h"
#include "engine/core/Scenes.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "games/snakes_and_ladders/GameManager.h"
#include "games/snakes_and_ladders/GameManagerView.h"
#include "games/snakes_and_ladders/SnakeLadderBoard.h"
#include "scenes/GameSceneCommon.h"
#include "scenes/MatchTemplates.h"
#include "scenes/Widgets.h"
#include <cmath>
#include <numbers>

namespace Builders {

namespace W = Widgets;
using W::Place;
using Engine::SceneObject;
using namespace Games::SnakeAndLadder;

namespace {

constexpr float CELL = 40; // our choice: a 10 x 10 board of 40-point cells, the two blocks on its left

const std::array<const char*, 4> NUT_TEMPLATES = {"SnakesNutLocal", "SnakesNutOpponent1", "SnakesNutOpponent2",
                                                  "SnakesNutOpponent3"};

Engine::Vector2 CellCentre(int x, int y) {
    return {(static_cast<float>(x) - 4.5f) * CELL, (static_cast<float>(y) - 4.5f) * CELL};
}

// The pawns wear the players' colours: the local player's, then the opponents' in opponent order. Each
// carries the number of the square it stands on.
void RegisterNutTemplates(const GameManager& manager) {
    for (size_t seat = 0; seat < NUT_TEMPLATES.size(); ++seat) {
        const Engine::Color color = seat == 0 ? manager.localPlayerColor
                                    : seat - 1 < manager.opponentPlayersColor.size()
                                        ? manager.opponentPlayersColor[seat - 1]
                                        : Engine::Color::White();
        Engine::Templates::Register(NUT_TEMPLATES[seat], [color](SceneObject* parent) -> SceneObject& {
            auto& image = W::Picture(parent, "nut", "snakes_pawn");
            image.SetColor(color);
            auto& o = image.GameObject();
            Place(o, {0, 0}, {CELL * 0.4f, CELL * 0.4f});
            auto& nut = o.AddComponent<NutController>();
            nut.indexText = W::PlainText(&o, "squareText");
            return o;
        });
    }
}

// A square or block with its slots, laid out by the board file's formations.
BlockController& MakeBlock(SceneObject& parent, const std::string& name, const SnakeLadderBoard::Block& data,
                           const char* sprite, Engine::Vector2 size) {
    auto& picture = W::Picture(&parent, name, sprite);
    auto& o = picture.GameObject();
    Place(o, CellCentre(data.X, data.Y), size);
    auto& block = o.AddComponent<BlockController>();
    block.formations = data.Formations;
    for (int i = 0; i < data.Slots; ++i) {
        auto& slot = W::Panel(&o, "slot" + std::to_string(i));
        Place(slot, {0, 0}, {CELL * 0.4f, CELL * 0.4f});
        block.nutPoses.emplace_back(slot.AddComponent<NutPosController>());
    }
    return block;
}

// A ladder or a snake lies between its two squares: its picture's height runs from the lower square (its
// foot, or the snake's tail) to the upper one.
void Span(SceneObject& o, const SnakeLadderBoard::Block& from, const SnakeLadderBoard::Block& to) {
    const Engine::Vector2 a = CellCentre(from.X, from.Y), b = CellCentre(to.X, to.Y);
    const float dx = b.x - a.x, dy = b.y - a.y;
    Place(o, {(a.x + b.x) / 2, (a.y + b.y) / 2}, {CELL * 0.5f, std::sqrt(dx * dx + dy * dy)});
    o.GetTransform().SetLocalEulerAngles({0, 0, std::atan2(dy, dx) * 180 / std::numbers::pi_v<float> - 90});
}

void BuildBoard(GameManager& manager, View::GameManagerView& view, SceneObject& managerObject) {
    const auto layout = SnakeLadderBoard::Load();
    auto& boardImage = W::Picture(&managerObject, "snakesBoard", "snakes_board");
    auto& board = boardImage.GameObject();
    Place(board, {CELL, 0}, {CELL * 10, CELL * 10});

    auto& squares = W::Panel(&board, "blocks");
    for (int n = 1; n <= SnakeLadderBoard::SQUARE_COUNT; ++n)
        manager.blocks.emplace_back(
            MakeBlock(squares, "block" + std::to_string(n), layout->Square(n), "snakes_square", {CELL, CELL}));
    manager.initBlock = MakeBlock(board, "initBlock", layout->StartBlock(), "snakes_block", {CELL, 2 * CELL});
    manager.waitingBlock =
        MakeBlock(board, "waitingBlock", layout->WaitingBlock(), "snakes_block", {CELL, 2 * CELL});

    // one object per preset, each carrying its snakes and ladders; all hidden until the match names one
    auto& presets = W::Panel(&board, "presets");
    for (const auto& data : layout->Presets()) {
        auto& preset = W::Panel(&presets, "preset_" + data.Id);
        for (const auto& l : data.Ladders) {
            auto& o = W::Picture(&preset, "ladder_" + std::to_string(l.From) + "_" + std::to_string(l.To),
                                 "snakes_ladder")
                          .GameObject();
            Span(o, layout->Square(l.From), layout->Square(l.To));
            auto& ladder = o.AddComponent<LadderController>();
            ladder.startPos = manager.blocks[static_cast<size_t>(l.From - 1)];
            ladder.endPos = manager.blocks[static_cast<size_t>(l.To - 1)];
        }
        for (const auto& s : data.Snakes) {
            auto& o = W::Picture(&preset, "snake_" + std::to_string(s.From) + "_" + std::to_string(s.To),
                                 "snakes_snake")
                          .GameObject();
            Span(o, layout->Square(s.To), layout->Square(s.From));
            auto& snake = o.AddComponent<SnakeController>();
            snake.mouthBlock = manager.blocks[static_cast<size_t>(s.From - 1)];
            snake.tailBlock = manager.blocks[static_cast<size_t>(s.To - 1)];
        }
        preset.SetActive(false);
        manager.presets.push_back({data.Id, Engine::Ref<SceneObject>(preset)});
    }

    // the die
    auto& dice = BuildDie(managerObject, {0, -7 * CELL}, {2 * CELL, 2 * CELL});
    manager.dice = dice;

    // the turn text and the timer bar
    auto& turn = W::PlainText(&managerObject, "turnText");
    Place(turn.GameObject(), {0, 6 * CELL}, {10 * CELL, CELL});
    view.turnText = turn;
    auto& bar = BuildTimerBar(managerObject, view.timer, view.timerFill, view.timerColor, "timer");
    Place(bar, {0, -6 * CELL}, {10 * CELL, CELL / 4});
    bar.SetActive(true); // shown before the first turn
}

void BuildSnakesAndLaddersScene() {
    auto& root = SceneObject::CreateUi("SnakesAndLadders");
    auto& managerObject = SceneObject::CreateUi("GameManager", &root);
    auto& manager = managerObject.AddComponent<GameManager>();
    manager.timePerTurn = 15; // our choice, the Part's default
    auto& view = managerObject.AddComponent<View::GameManagerView>();
    // The common builder makes four player panels under "board", the leave button (wired to LeaveGame), both
    // results panels and the waiting panel; the view keeps as many panels as the mode has players.
    BuildOnlineGameScene("SnakesAndLadders", manager, managerObject, 4);
    if (auto* holder = managerObject.FindChild("board")) view.playersInfoHolder = Engine::Ref<SceneObject>(*holder);
    RegisterNutTemplates(manager);
    for (size_t i = 0; i < NUT_TEMPLATES.size(); ++i)
        manager.nuts[i] = NUT_TEMPLATES[i];
    manager.infoPopup = Engine::Templates::Get("InfoPopup");

    BuildBoard(manager, view, managerObject);
    // the board under the panels; the results and the waiting panel above everything
    if (auto* board = managerObject.FindChild("snakesBoard")) board->SetSiblingIndex(0);
    for (const char* name : {"twoPlayerResultsView", "fourPlayerResultsView", "matchmakeView"})
        if (auto* o = managerObject.FindChild(name)) o->SetSiblingIndex(managerObject.ChildCount() - 1);
}

} // namespace

void RegisterGameSnakesAndLaddersScene() {
    Engine::Scenes::Register("SnakesAndLadders", BuildSnakesAndLaddersScene);
}

} // namespace Builders
