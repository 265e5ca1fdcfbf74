/*
 * Builds the Morabaraba scene: the shared two-player parts, a board of clickable points with their
 * neighbour and mill links, the cow templates, the bases and the status lines. BuildBoard turns
 * the loaded layout into Position objects and fills the manager's lists, converting the layout's
 * ids, which start at 1, into list indexes. BoardCaption then reads the manager in each update and
 * turns its state into text without changing it. Player colours are taken from the manager when
 * the cow templates are registered.
 */
#include "engine/core/RectTransform.h"
#include "engine/core/Scenes.h"
#include "engine/localization/Localization.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "games/morabaraba/GameManager.h"
#include "games/morabaraba/GameManagerView.h"
#include "games/morabaraba/MorabarabaBoard.h"
#include "scenes/GameSceneCommon.h"
#include "scenes/Widgets.h"

namespace Builders {

namespace W = Widgets;
using W::Place;
using Engine::SceneObject;
using Games::Morabaraba::Cow;
using Games::Morabaraba::Position;

namespace {

// The spacing of the points and the placing of the bars and bases derive from this value; the cow
// size is separate and has to be kept in proportion by hand.
constexpr float CELL = 80;       // our choice: the 7 x 7 grid of the board, 80 points a cell
constexpr float COW_SIZE = 44;   // our choice
const char* PLAYER_COW = "MorabarabaPlayerCow";
const char* OPPONENT_COW = "MorabarabaOpponentCow";

// Used once per side, so the two templates differ only in their name and colour. The colour is
// copied into the builder and stays fixed from registration on.
void RegisterCowTemplate(const char* name, Engine::Color color) {
    Engine::Templates::Register(name, [color](SceneObject* parent) -> SceneObject& {
        auto& image = W::Picture(parent, "cow");
        image.SetColor(color);
        auto& o = image.GameObject();
        Place(o, {0, 0}, {COW_SIZE, COW_SIZE});
        o.AddComponent<Engine::Ui::Button>();
        // Declares the parameter on the fresh animator, before the Cow component is added to the
        // same object.
        o.AddComponent<Engine::Ui::Animator>().DeclareBool("Bloop");
        o.AddComponent<Engine::Ui::CanvasGroup>();
        auto& cow = o.AddComponent<Cow>();
        auto& indicator = W::Picture(&o, "completeMillIndicator");
        indicator.SetColor(Engine::Color{1, 0.85f, 0.2f, 1}); // our choice: a gold ring
        // The ring is 1.3 times the cow, 57.2 points, and the halo 1.5 times, 66 points, so both
        // reach past the cow's edge and remain distinguishable from each other.
        Place(indicator.GameObject(), {0, 0}, {COW_SIZE * 1.3f, COW_SIZE * 1.3f});
        // Both markers start hidden, and the cow holds references to them so that they can be
        // shown later.
        indicator.GameObject().SetActive(false);
        cow.completeMillIndicator = Engine::Ref<SceneObject>(indicator.GameObject());
        auto& halo = W::Picture(&o, "halo");
        halo.SetColor(Engine::Color{1, 1, 1, 0.6f});
        Place(halo.GameObject(), {0, 0}, {COW_SIZE * 1.5f, COW_SIZE * 1.5f});
        halo.GameObject().SetActive(false);
        cow.halo = Engine::Ref<SceneObject>(halo.GameObject());
        return o;
    });
}

// What a person at the terminal reads off the board: every point's label names its occupant, and a line
// names the phase. The labels follow the board each frame; they decide nothing.
class BoardCaption : public Engine::Behaviour {
public:
    Engine::Ref<Games::Morabaraba::GameManager> manager;
    // Matched with the manager's positions by index, so each point has to add its label and its
    // Position in the same order.
    std::vector<Engine::Ref<Engine::Ui::Text>> labels; // per point, in wire order
    Engine::Ref<Engine::Ui::Text> phaseText;

    // Works from the current state alone and remembers nothing between frames. It stops early when
    // the manager is gone and skips a point whose label or position is missing, so the other
    // labels still update.
    void Update() override {
        auto* m = manager.Get();
        if (!m) return;
        // Stops at the shorter of the two lists, which keeps both indexes in range.
        for (size_t i = 0; i < labels.size() && i < m->positions.size(); ++i) {
            auto* label = labels[i].Get();
            auto* point = m->positions[i].Get();
            if (!label || !point) continue;
            // No cow means an empty point; otherwise the owner picks the text. The number passed
            // along is i + 1, so the first entry is announced as point 1, in line with the ids of
            // the layout.
            const auto* cow = point->CurrentCow();
            const char* key = !cow ? "MORABARABA_POINT_EMPTY" : cow->IsMine() ? "MORABARABA_POINT_OWN"
                                                                              : "MORABARABA_POINT_OTHER";
            Set(*label, Engine::L10n::Localization::GetString("SharedGame_UI", key, static_cast<int>(i + 1)));
        }
        // Indexed by the numeric value of CurrentPhase(), so the order must match the enum's, and
        // a new phase needs an entry here.
        static constexpr const char* PHASES[] = {"MORABARABA_WAITING", "MORABARABA_PLACING", "MORABARABA_MOVING",
                                                 "MORABARABA_FINISHED"};
        if (auto* t = phaseText.Get())
            Set(*t, Engine::L10n::Localization::GetString("SharedGame_UI",
                                                          PHASES[static_cast<int>(m->CurrentPhase())]));
    }

private:
    // Writes only when the text differs. Update runs every frame while the board rarely changes,
    // so this avoids setting the same text over and over.
    static void Set(Engine::Ui::Text& text, const std::string& value) {
        if (text.GetText() != value) text.SetText(value);
    }
};

// Works in passes: first all the points, then the links between them, then the mills. The later
// passes look points up by index, so manager.positions must be complete before they begin.
void BuildBoard(Games::Morabaraba::GameManager& manager, SceneObject& managerObject) {
    auto& boardImage = W::Picture(&managerObject, "morabarabaBoard", "morabaraba_board");
    boardImage.SetColor(Engine::Color{0.55f, 0.38f, 0.22f, 1}); // our choice: a wooden board
    auto& board = boardImage.GameObject();
    Place(board, {0, 0}, {CELL * 7, CELL * 7});
    auto& caption = board.AddComponent<BoardCaption>();
    caption.manager = manager;

    // every point is a child of one parent, in wire order
    auto& points = W::Panel(&board, "points");
    const auto layout = Games::Morabaraba::MorabarabaBoard::Load();
    // An id is used as an index by subtracting 1, which holds only if the layout lists its points
    // by rising id from 1 without gaps. Point 1 is then positions[0].
    for (const auto& p : layout->Points()) {
        const std::string name = "point_" + std::to_string(p.Id);
        auto& button = W::TextButton(&points, name, std::to_string(p.Id));
        auto& o = button.GameObject();
        // Offsets are measured from the grid's middle, (3, 3), with y flipped because rows count
        // downwards. Grid (0, 0) becomes (-240, 240) and (6, 3) becomes (240, 0). Half a cell, 40
        // points, leaves a gap between neighbouring points.
        Place(o, {(static_cast<float>(p.X) - 3) * CELL, (3 - static_cast<float>(p.Y)) * CELL}, {CELL / 2, CELL / 2});
        o.AddComponent<Engine::Ui::Image>().SetColor(Engine::Color{0.15f, 0.1f, 0.05f, 1});
        manager.positions.emplace_back(o.AddComponent<Position>());
        if (auto* label = o.FindChild("Label"))
            if (auto* text = label->GetComponent<Engine::Ui::Text>()) caption.labels.emplace_back(*text);
    }
    // Links run one way: an entry q in p's list adds q to p only. The link back comes from q's own
    // list, so the layout has to name both directions for a move to be possible both ways.
    for (const auto& p : layout->Points())
        for (int q : p.Adjacent)
            manager.positions[static_cast<size_t>(p.Id - 1)].Get()->adjacentPositions.push_back(
                manager.positions[static_cast<size_t>(q - 1)]);
    // Each mill is stored as three Refs to the same Position objects that the points use, so a
    // check of a mill sees the cows currently on the board. A line (1, 2, 3) becomes positions 0,
    // 1 and 2.
    for (const auto& line : layout->Mills())
        manager.mills.push_back({manager.positions[static_cast<size_t>(line[0] - 1)],
                                 manager.positions[static_cast<size_t>(line[1] - 1)],
                                 manager.positions[static_cast<size_t>(line[2] - 1)]});

    // Belongs to managerObject rather than the board, and is handed to the caption, which keeps
    // its text current.
    auto& phase = W::PlainText(&managerObject, "phaseText");
    Place(phase.GameObject(), {0, 4.6f * CELL}, {6 * CELL, CELL / 2});
    caption.phaseText = phase;

    // the two bases beside the board
    auto& mine = W::Panel(&managerObject, "playerCowsBase");
    // The bases mirror each other at y = -336 and 336, beyond the board's edges at -280 and 280,
    // with the local player's at the bottom.
    Place(mine, {0, -4.2f * CELL}, {7 * CELL, CELL / 2});
    manager.playerCowsBase = Engine::Ref<SceneObject>(mine);
    auto& theirs = W::Panel(&managerObject, "opponentCowsBase");
    Place(theirs, {0, 4.2f * CELL}, {7 * CELL, CELL / 2});
    manager.opponentCowsBase = Engine::Ref<SceneObject>(theirs);
}

void BuildMorabarabaScene() {
    auto& root = SceneObject::CreateUi("Morabaraba");
    auto& managerObject = SceneObject::CreateUi("GameManager", &root);
    auto& manager = managerObject.AddComponent<Games::Morabaraba::GameManager>();
    manager.timePerTurn = 15;
    auto& view = managerObject.AddComponent<Games::Morabaraba::GameManagerView>();
    BuildOnlineGameScene("Morabaraba", manager, managerObject, 2);
    // Runs after the shared builder and before any cow is made from these names; the manager is
    // then given the names and not the builders.
    RegisterCowTemplate(PLAYER_COW, manager.localPlayerColor);
    RegisterCowTemplate(OPPONENT_COW, manager.opponentPlayersColor.front());
    manager.playerCowTemplate = PLAYER_COW;
    manager.opponentCowTemplate = OPPONENT_COW;
    // The first panel is the local player's and the second the opponent's. at() throws if the
    // shared builder supplied fewer than two, so a wrong player count stops the build here.
    view.playerInfo = manager.playerInfoViews.at(0);
    view.opponentInfo = manager.playerInfoViews.at(1);
    // our choice: the common leave button leaves the match; the view gets no second one

    BuildBoard(manager, managerObject);

    auto& turn = W::PlainText(&managerObject, "turnText");
    Place(turn.GameObject(), {0, 5.2f * CELL}, {6 * CELL, CELL / 2});
    turn.GameObject().SetActive(false);
    view.turnText = turn;
    auto& bar = BuildTimerBar(managerObject, view.timer, view.timerFill, view.timerColor);
    // The bar is 480 by 10 points at y = -384, just below the local player's base.
    Place(bar, {0, -4.8f * CELL}, {6 * CELL, CELL / 8});

    // the board under the panels; the results and the waiting panel above everything
    if (auto* b = managerObject.FindChild("morabarabaBoard")) b->SetSiblingIndex(0);
    // Done after everything else has been added, since a later child would otherwise lie above
    // these panels. matchmakeView is moved last and so covers the results view.
    for (const char* name : {"twoPlayerResultsView", "matchmakeView"})
        if (auto* o = managerObject.FindChild(name)) o->SetSiblingIndex(managerObject.ChildCount() - 1);
}

} // namespace

// Only stores the builder under the scene's name; the objects and the cow templates come into
// being when the scene is built.
void RegisterGameMorabarabaScene() {
    Engine::Scenes::Register("Morabaraba", BuildMorabarabaScene);
}

} // namespace Builders
