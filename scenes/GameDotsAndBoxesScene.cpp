#include "engine/core/RectTransform.h"
#include "engine/core/Scenes.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "games/dots_and_boxes/BoardPieces.h"
#include "games/dots_and_boxes/DotsAndBoxesBoard.h"
#include "games/dots_and_boxes/GameManager.h"
#include "games/dots_and_boxes/GameManagerView.h"
#include "scenes/GameSceneCommon.h"
#include "scenes/Widgets.h"

namespace Builders {

namespace W = Widgets;
using Engine::SceneObject;

namespace {

constexpr float DOT_SPACING = 80; // our choice: 80 points between neighbouring dots
constexpr float DOT_SIZE = 16;    // our choice; the lines are as thick as a dot

void Size(SceneObject& o, Engine::Vector2 size, std::optional<Engine::Vector2> pivot = std::nullopt) {
    if (auto* rect = dynamic_cast<Engine::RectTransform*>(&o.GetTransform())) {
        rect->SetSizeDelta(size);
        if (pivot) rect->SetPivot(*pivot);
    }
}

void RegisterPieceTemplates() {
    Engine::Templates::Register("DotsAndBoxesDot", [](SceneObject* parent) -> SceneObject& {
        auto& o = W::Picture(parent, "dot", "dots_dot").GameObject();
        Size(o, {DOT_SIZE, DOT_SIZE});
        return o;
    });
    for (const char* name : {"DotsAndBoxesHorizontalLine", "DotsAndBoxesVerticalLine"})
        Engine::Templates::Register(name, [](SceneObject* parent) -> SceneObject& {
            auto& image = W::Picture(parent, "line", "dots_line");
            auto& o = image.GameObject();
            o.AddComponent<Engine::Ui::Button>();
            o.AddComponent<Games::DotsAndBoxes::Line>().image = image;
            return o;
        });
    Engine::Templates::Register("DotsAndBoxesBox", [](SceneObject* parent) -> SceneObject& {
        auto& image = W::Picture(parent, "box", "dots_box");
        auto& o = image.GameObject();
        // placed at the middle of its cell's left side: the pivot there makes the picture cover the cell
        Size(o, {DOT_SPACING, DOT_SPACING}, Engine::Vector2{0, 0.5f});
        o.AddComponent<Games::DotsAndBoxes::Box>().image = image;
        return o;
    });
}

void BuildDotsAndBoxesScene() {
    auto& root = SceneObject::CreateUi("DotsAndBoxes");
    auto& managerObject = SceneObject::CreateUi("GameManager", &root);
    auto& manager = managerObject.AddComponent<Games::DotsAndBoxes::GameManager>();
    manager.timePerTurn = 15;
    auto& view = managerObject.AddComponent<Games::DotsAndBoxes::GameManagerView>();
    BuildOnlineGameScene("DotsAndBoxes", manager, managerObject, 2);
    if (manager.playerInfoViews.size() >= 2) {
        view.playerOne = manager.playerInfoViews[0];
        view.playerTwo = manager.playerInfoViews[1];
    }

    // The grid's size is the shipped board's, which the stand-in server checks lines against.
    const auto shipped = Games::DotsAndBoxes::DotsAndBoxesBoard::Load();
    manager.rowsCount = shipped ? shipped->RowsCount() : 5;
    manager.columnsCount = shipped ? shipped->ColumnsCount() : 5;
    manager.distanceBetweenDots = DOT_SPACING;
    // our choice: two soft tints that alternate over the open cells
    manager.boxColors = {Engine::Color{0.96f, 0.96f, 0.98f, 1}, Engine::Color{0.90f, 0.92f, 0.96f, 1}};
    manager.frameSettings.Sprite = "dots_frame";
    manager.frameSettings.Width = 24; // our choice
    RegisterPieceTemplates();
    manager.dotTemplate = Engine::Templates::Get("DotsAndBoxesDot");
    manager.horizontalLineTemplate = Engine::Templates::Get("DotsAndBoxesHorizontalLine");
    manager.verticalLineTemplate = Engine::Templates::Get("DotsAndBoxesVerticalLine");
    manager.boxTemplate = Engine::Templates::Get("DotsAndBoxesBox");
    auto& holder = W::Panel(&managerObject, "boardHolder");
    holder.SetSiblingIndex(0);
    manager.holder = Engine::Ref<SceneObject>(holder);

    // The grid as text rows, for a text screen.
    auto& grid = W::Panel(&managerObject, "gridText");
    view.gridText = Engine::Ref<SceneObject>(grid);

    auto& turn = W::PlainText(&managerObject, "turnTitle");
    turn.GameObject().SetActive(false);
    view.turnTitle = turn;
    BuildTimerBar(managerObject, view.timer, view.timerFill, view.timerColor);

    // the results and the waiting panel above everything
    for (const char* name : {"twoPlayerResultsView", "matchmakeView"})
        if (auto* o = managerObject.FindChild(name)) o->SetSiblingIndex(managerObject.ChildCount() - 1);
}

} // namespace

void RegisterGameDotsAndBoxesScene() {
    Engine::Scenes::Register("DotsAndBoxes", BuildDotsAndBoxesScene);
}

} // namespace Builders
