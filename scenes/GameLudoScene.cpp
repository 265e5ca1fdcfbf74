/*
 * Builds the Ludo scene: the shared four-player parts, the board with its squares, score counters,
 * a die, the turn text and a timer bar. BuildLudoScene sets the seat colours on the manager,
 * registers one token template per seat from them, links the shared player panels to the view and
 * then calls BuildBoard. Seats keep one order throughout, blue, green, red, yellow, and the
 * parallel arrays rely on it. Sibling positions are set last, once all the objects exist.
 */
#include "engine/core/RectTransform.h"
#include "engine/core/Scenes.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "games/ludo/GameManager.h"
#include "games/ludo/GameManagerView.h"
#include "games/ludo/LudoBoard.h"
#include "matches/GameManagerBaseView.h"
#include "scenes/GameSceneCommon.h"
#include "scenes/MatchTemplates.h"
#include "scenes/Widgets.h"

namespace Builders {

namespace W = Widgets;
using W::Place;
using Engine::SceneObject;

namespace {

// The squares, tokens, counters, die and bars are sized and placed in multiples of this value, so
// changing it scales the layout as a whole.
constexpr float CELL = 40; // our choice: a 15 x 15 board of 40-point cells

// Indexed by seat, with the local player's template first. The same names are used to register the
// templates and to fill manager.tokenTemplates.
const std::array<const char*, 4> TOKEN_TEMPLATES = {"LudoTokenBlue", "LudoTokenGreen", "LudoTokenRed",
                                                    "LudoTokenYellow"};

// Picks a colour for each seat and registers a template with it. Seat 0 takes localPlayerColor,
// and seat n takes opponentPlayersColor[n - 1], so seat 3 reads entry 2, the yellow one. A seat
// with no entry falls back to white.
void RegisterTokenTemplates(const Games::Ludo::GameManager& manager) {
    for (int seat = 0; seat < 4; ++seat) {
        const Engine::Color color = seat == 0 ? manager.localPlayerColor
                                    : static_cast<size_t>(seat - 1) < manager.opponentPlayersColor.size()
                                        ? manager.opponentPlayersColor[static_cast<size_t>(seat - 1)]
                                        : Engine::Color::White();
        // The colour is captured by value, so tokens keep the one read at registration; changing
        // the manager's colours later does not reach them.
        Engine::Templates::Register(TOKEN_TEMPLATES[static_cast<size_t>(seat)],
                                    [color](SceneObject* parent) -> SceneObject& {
                                        auto& image = W::Picture(parent, "token", "ludo_token");
                                        image.SetColor(color);
                                        auto& o = image.GameObject();
                                        // 0.8 of a cell is 32 points, which leaves a margin of the
                                        // square visible around the token.
                                        Place(o, {0, 0}, {CELL * 0.8f, CELL * 0.8f});
                                        o.AddComponent<Engine::Ui::Button>();
                                        auto& animator = o.AddComponent<Engine::Ui::Animator>();
                                        // The parameter is declared before the animator is given
                                        // to the TokenController, so it exists by the time the
                                        // controller has an animator to work with.
                                        animator.DeclareBool("IsSelectable");
                                        auto& token = o.AddComponent<Games::Ludo::TokenController>();
                                        token.animator = animator;
                                        return o;
                                    });
    }
}

void BuildBoard(Games::Ludo::GameManager& manager, Games::Ludo::Views::GameManagerView& view,
                SceneObject& managerObject) {
    auto& boardImage = W::Picture(&managerObject, "ludoBoard", "ludo_board");
    auto& board = boardImage.GameObject();
    Place(board, {0, 0}, {CELL * 15, CELL * 15});
    // every square and home spot is a child of one parent, in the board file's order
    auto& squares = W::Panel(&board, "positions");
    const auto layout = Games::Ludo::LudoBoard::Load();
    // The squares go into manager.positions in the order the layout lists them, so that list's
    // order is also the index other code sees. Sorting or skipping entries here would shift the
    // squares after them.
    for (const auto& p : layout->Positions()) {
        auto& square = W::Picture(&squares, "pos" + std::to_string(p.Index), "ludo_square");
        // Turns grid coordinates into offsets from the board's middle cell, (7, 7). The vertical
        // axis is flipped because rows count downwards while screen y grows upwards: cell (0, 0)
        // lands at (-280, 280) and cell (14, 14) at (280, -280).
        Place(square.GameObject(),
              {(static_cast<float>(p.X) - 7) * CELL, (7 - static_cast<float>(p.Y)) * CELL}, {CELL, CELL});
        manager.positions.emplace_back(square.GameObject().AddComponent<Games::Ludo::PositionController>());
    }

    // a score counter in each colour's corner
    const std::array<const char*, 4> names = {"blue", "green", "red", "yellow"};
    // Same order as names, counters and texts: blue top left, green top right, red bottom right,
    // yellow bottom left. With 40-point cells blue sits at (-200, 200).
    const std::array<Engine::Vector2, 4> corners = {
        Engine::Vector2{-5 * CELL, 5 * CELL}, Engine::Vector2{5 * CELL, 5 * CELL},
        Engine::Vector2{5 * CELL, -5 * CELL}, Engine::Vector2{-5 * CELL, -5 * CELL}};
    // Pointers to the view's fields, so that the loop below can assign the actual members by
    // index.
    std::array<Engine::Ref<SceneObject>*, 4> counters = {&view.blueScoreCounter, &view.greenScoreCounter,
                                                         &view.redScoreCounter, &view.yellowScoreCounter};
    std::array<Engine::Ref<Engine::Ui::Text>*, 4> texts = {
        &view.blueScoreCounterText, &view.greenScoreCounterText, &view.redScoreCounterText,
        &view.yellowScoreCounterText};
    for (size_t i = 0; i < 4; ++i) {
        auto& counter = W::Panel(&board, std::string(names[i]) + "ScoreCounter");
        Place(counter, corners[i], {CELL, CELL});
        *counters[i] = Engine::Ref<SceneObject>(counter);
        *texts[i] = W::PlainText(&counter, std::string(names[i]) + "ScoreCounterText", "0");
    }

    // the die
    auto& dice = BuildDie(managerObject, {0, -9 * CELL}, {2 * CELL, 2 * CELL});
    if (auto* image = dice.baseImage.Get()) image->SetNamedOnScreen(true);
    manager.dice = dice;

    // the turn text and the timer bar
    auto& turn = W::PlainText(&managerObject, "turnTitle");
    Place(turn.GameObject(), {0, 8 * CELL}, {10 * CELL, CELL});
    // Hidden until there is a turn to announce; the view still receives the reference.
    turn.GameObject().SetActive(false);
    view.turnTitle = turn;
    auto& bar = BuildTimerBar(managerObject, view.timer, view.timerFill, view.timerColor);
    Place(bar, {0, -8 * CELL}, {10 * CELL, CELL / 4});
}

void BuildLudoScene() {
    auto& root = SceneObject::CreateUi("Ludo");
    auto& managerObject = SceneObject::CreateUi("GameManager", &root);
    auto& manager = managerObject.AddComponent<Games::Ludo::GameManager>();
    manager.timePerTurn = 10;
    auto& view = managerObject.AddComponent<Games::Ludo::Views::GameManagerView>();
    BuildOnlineGameScene("Ludo", manager, managerObject, 4);
    // seat colours in board order: blue, green, red, yellow
    manager.localPlayerColor = Engine::Color{0.20f, 0.45f, 0.90f, 1};
    manager.opponentPlayersColor = {Engine::Color{0.25f, 0.75f, 0.35f, 1},
                                    Engine::Color{0.90f, 0.25f, 0.25f, 1},
                                    Engine::Color{0.95f, 0.80f, 0.20f, 1}};
    // Must follow the colour assignments above, because the colours are read during this call.
    RegisterTokenTemplates(manager);
    for (size_t i = 0; i < 4; ++i)
        manager.tokenTemplates[i] = TOKEN_TEMPLATES[i];

    // the seat panels the common builder made, blue to yellow
    std::array<Engine::Ref<InGamePlayerInfoView>*, 4> panels = {&view.bluePlayerInfo, &view.greenPlayerInfo,
                                                                &view.redPlayerInfo, &view.yellowPlayerInfo};
    // Bounded by both the four seats and the panels that exist, so with two panels only blue and
    // green are linked and the other fields stay as they were.
    for (size_t i = 0; i < 4 && i < manager.playerInfoViews.size(); ++i)
        *panels[i] = manager.playerInfoViews[i];

    // Has to come before the sibling changes below, since it creates the ludoBoard object they
    // look for.
    BuildBoard(manager, view, managerObject);
    // the board under the panels; the results and the waiting panel above everything
    if (auto* board = managerObject.FindChild("ludoBoard")) board->SetSiblingIndex(0);
    // Each panel found is sent to the end of the sibling list, so the last name, matchmakeView,
    // ends up on top of both results views. Names without a matching child are skipped.
    for (const char* name : {"twoPlayerResultsView", "fourPlayerResultsView", "matchmakeView"})
        if (auto* o = managerObject.FindChild(name)) o->SetSiblingIndex(managerObject.ChildCount() - 1);
}

} // namespace

void RegisterGameLudoScene() {
    Engine::Scenes::Register("Ludo", BuildLudoScene);
}

} // namespace Builders
