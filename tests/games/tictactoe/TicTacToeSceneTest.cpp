/*
 * Plays tic-tac-toe through the scene's own interface: the tests tap cells by name, advance the
 * engine's time, and compare the shown texts, sprites and colours with the state held by the game
 * manager. A test first opens a scene, with or without the computer, which leaves the countdown
 * running. It then calls WaitForStart, which fixes the coin flip by seeding the shared random
 * numbers and runs until play begins. Changes to the computer's parameters go between those two
 * steps, so that its first turn already uses them. Many of the waits are chosen around a turn of
 * ten seconds.
 */
#include "../../matches/MatchFixture.h"
#include "app/TerminalPresenter.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "games/tictactoe/AI.h"
#include "games/tictactoe/GameManager.h"
#include "games/tictactoe/GameManagerView.h"
#include "games/tictactoe/Space.h"
#include "scenes/GameTicTacToeScene.h"

#include <sstream>

using Engine::Testing::UiDriver;
using namespace Games::TicTacToe;

namespace {

const std::string PLAYER_TURN = GameManager::PLAYER_TURN_TEXT;
const std::string OPPONENT_TURN = GameManager::OPPONENT_TURN_TEXT;

// Turns a cell index, counted row by row from 0, into the name of its button: 5 gives row 5 / 3 =
// 1 and column 5 % 3 = 2, so "cell_1_2".
std::string CellName(int cell) {
    return "cell_" + std::to_string(cell / 3) + "_" + std::to_string(cell % 3);
}

class TicTacToeScene : public MatchFixture {
protected:
    UiDriver ui{engine};

    void SetUp() override {
        MatchFixture::SetUp();
        // Registered here because the lobby route used by OpenAgainstComputer gives a game with
        // the computer; the two-person game needs a scene name of its own that LoadAsync can find.
        Engine::Scenes::Register("TicTacToeTwoPeople", [] { Builders::BuildTicTacToeScene(false); });
    }

    // Looked up anew on every call and dereferenced at once, so a scene that holds the component
    // must be loaded. A reference kept from an earlier call must not be used after another scene
    // load.
    static GameManager& M() { return *Engine::Scenes::FindFirst<GameManager>(); }
    static OpponentAI& AI() { return *Engine::Scenes::FindFirst<OpponentAI>(); }
    static Space& CellAt(int cell) { return *M().SpaceAt(cell).Get(); }

    // The game without the computer, on its own scene; the countdown is running.
    void OpenTwoPeople() {
        const auto load = Engine::Scenes::LoadAsync("TicTacToeTwoPeople");
        ASSERT_TRUE(engine.RunUntil([&] { return load.IsDone(); }, 2));
        engine.Step(1);
    }
    // The game as the lobby opens it, against the computer; the countdown is running.
    void OpenAgainstComputer() {
        EnterGame("TIC_TAC_TOE", 0);
        ASSERT_TRUE(M().IsAIPlaying());
    }

    // Seeds the random numbers so that the coming coin flip lets the wanted side begin.
    static void SeedSoThat(bool playerFirst) {
        // Tries seeds 1, 2, 3 and so on until the first value falls on the wanted side of 0.5;
        // below 0.5 means that the player begins. Looking at the value uses it up, so the seed is
        // set a second time. The game's flip must be the next draw after this, or the result is no
        // longer settled.
        for (uint32_t seed = 1;; ++seed) {
            Engine::Random::Seed(seed);
            if ((Engine::Random::Value01() < 0.5) == playerFirst) {
                Engine::Random::Seed(seed);
                return;
            }
        }
    }
    // Call this while the countdown is still running, since the flip is drawn at its end. The
    // limit of 4 seconds leaves room over the three-second countdown. A failed assertion here ends
    // this helper, not the test that called it.
    void WaitForStart(bool playerFirst) {
        SeedSoThat(playerFirst);
        ASSERT_TRUE(engine.RunUntil([] { return M().IsGameInProgress(); }, 4));
        ASSERT_EQ(M().IsPlayerTurn(), playerFirst);
    }

    std::string Turn() { return ui.TextOf("turnText"); }
    std::vector<std::string> BoardRows() {
        return {ui.TextOf("boardRow0"), ui.TextOf("boardRow1"), ui.TextOf("boardRow2")};
    }
    bool ResultsShown() { return ui.IsShown("resultsPanel"); }
    Engine::Ui::Image& ImageOf(int cell) { return *ui.Get(CellName(cell))->GetComponent<Engine::Ui::Image>(); }
};

TEST_F(TicTacToeScene, TwoPeopleShareThePhoneAndXAlwaysMovesFirst) {
    OpenTwoPeople();
    EXPECT_FALSE(M().IsAIPlaying());
    // the countdown: 3, 2, 1 over three seconds; a tap during it counts for nothing
    EXPECT_TRUE(ui.IsShown("countdownPanel"));
    EXPECT_EQ(ui.TextOf("countdownText"), "3");
    EXPECT_EQ(Turn(), "");
    ui.Click("cell_1_1");
    EXPECT_FALSE(CellAt(4).IsSelected());
    EXPECT_TRUE(ui.IsInteractable("cell_1_1"));
    engine.Advance(1);
    EXPECT_EQ(ui.TextOf("countdownText"), "2");
    EXPECT_EQ(BoardRows(), (std::vector<std::string>{"· · ·", "· · ·", "· · ·"}));

    // the other side begins, so it marks X and the local player O
    WaitForStart(false);
    EXPECT_FALSE(ui.IsShown("countdownPanel"));
    EXPECT_FALSE(M().IsXForPlayer());
    EXPECT_EQ(Turn(), OPPONENT_TURN);
    EXPECT_EQ(ui.Get("turnText")->GetComponent<Engine::Ui::Text>()->Color(), M().opponentColor);
    EXPECT_EQ(ui.TextOf("timerText"), GameManager::OPPONENT_TIMER_TEXT);

    // each tap marks for the side on turn
    const std::vector<std::pair<int, std::string>> taps{
        {0, PLAYER_TURN}, {3, OPPONENT_TURN}, {1, PLAYER_TURN}, {4, OPPONENT_TURN}};
    for (const auto& [cell, turnAfter] : taps) {
        ui.Click(CellName(cell));
        EXPECT_TRUE(CellAt(cell).IsSelected());
        EXPECT_EQ(Turn(), turnAfter) << cell;
    }
    EXPECT_EQ(ImageOf(0).Sprite(), "tictactoe_x");
    EXPECT_EQ(ImageOf(0).Color(), M().opponentColor);
    EXPECT_EQ(ImageOf(3).Sprite(), "tictactoe_o");
    EXPECT_EQ(ImageOf(3).Color(), M().playerColor);
    EXPECT_EQ(ImageOf(8).Sprite(), "tictactoe_empty");
    EXPECT_EQ(BoardRows(), (std::vector<std::string>{"X X ·", "O O ·", "· · ·"}));

    // a taken cell no longer responds, and taking it again changes nothing
    EXPECT_FALSE(ui.TryClick("cell_0_0"));
    // Calls the cell directly, past the button that has just refused the tap, so the rule against
    // taking a cell twice is tested below the interface as well.
    CellAt(0).Select();
    EXPECT_EQ(M().State().MarksOf(Side::Opponent), (std::vector<int>{0, 1}));
    EXPECT_EQ(Turn(), OPPONENT_TURN);

    ui.Click("cell_0_2");
    EXPECT_TRUE(ResultsShown());
    EXPECT_EQ(ui.TextOf("resultText"), GameManagerView::OPPONENT_WON_TEXT);
    EXPECT_EQ(ui.Get("resultText")->GetComponent<Engine::Ui::Text>()->Color(), M().opponentColor);
    EXPECT_EQ(Turn(), "");
    EXPECT_EQ(ui.TextOf("timerText"), "");
    EXPECT_FALSE(M().IsGameInProgress());

    // after the end a tap changes nothing, and the timer has stopped
    ui.Click("cell_2_2");
    EXPECT_FALSE(CellAt(8).IsSelected());
    // Twelve seconds are more than a whole turn, so a timer still running would have passed the
    // turn and put its text back.
    engine.Advance(12);
    EXPECT_EQ(M().State().MarkCount(), 5);
    EXPECT_EQ(ui.TextOf("resultText"), GameManagerView::OPPONENT_WON_TEXT);
}

TEST_F(TicTacToeScene, TheResultNamesTheSideThatMadeTheLineOrADraw) {
    struct Case {
        const char* what;
        bool playerFirst;
        std::vector<int> cells;
        std::string result;
        bool white;
    };
    // The cells are in playing order, so those at even positions belong to the side that begins.
    // In the first case the player gets 0, 1 and 2, the top row, while the other side gets 3 and
    // 4.
    const std::vector<Case> cases{
        {"the local player's row", true, {0, 3, 1, 4, 2}, GameManagerView::PLAYER_WON_TEXT, false},
        {"a full board without a line", true, {0, 1, 2, 4, 3, 5, 7, 6, 8}, GameManagerView::DRAW_TEXT, true},
        {"the ninth mark completes the other side's diagonal", false, {0, 1, 2, 3, 4, 5, 7, 6, 8},
         GameManagerView::OPPONENT_WON_TEXT, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OpenTwoPeople();
        WaitForStart(c.playerFirst);
        for (size_t i = 0; i < c.cells.size(); ++i) {
            // Checked before every mark, so a result that appears one mark too early fails here
            // and not merely at the end.
            EXPECT_FALSE(ResultsShown()) << "before mark " << i;
            ui.Click(CellName(c.cells[i]));
        }
        ASSERT_TRUE(ResultsShown());
        EXPECT_EQ(ui.TextOf("resultText"), c.result);
        const auto color = ui.Get("resultText")->GetComponent<Engine::Ui::Text>()->Color();
        EXPECT_EQ(color, c.white ? Engine::Color::White()
                         : c.result == GameManagerView::PLAYER_WON_TEXT ? M().playerColor
                                                                         : M().opponentColor);
    }
}

TEST_F(TicTacToeScene, ATurnThatRunsOutPassesToTheOtherSide) {
    OpenTwoPeople();
    WaitForStart(true);
    // Half of a ten-second turn. The further 5.1 seconds bring the total to 10.1, just past the
    // end, so the other side's turn has barely begun and its slider is still above 0.95.
    engine.Advance(5);
    EXPECT_EQ(Turn(), PLAYER_TURN);
    const float half = ui.Get("timerSlider")->GetComponent<Engine::Ui::Slider>()->Value();
    EXPECT_NEAR(half, 0.5f, 0.02f);
    engine.Advance(5.1);
    EXPECT_EQ(Turn(), OPPONENT_TURN);
    EXPECT_EQ(M().State().MarkCount(), 0);
    EXPECT_GT(ui.Get("timerSlider")->GetComponent<Engine::Ui::Slider>()->Value(), 0.95f);
    // the other side now marks, with X: the local player still has X
    ui.Click("cell_1_1");
    // The sign follows who began, not who marks first. The player began and holds X, so the other
    // side's mark is an O although it is the first one on the board.
    EXPECT_EQ(ImageOf(4).Sprite(), "tictactoe_o");
    EXPECT_EQ(Turn(), PLAYER_TURN);
}

TEST_F(TicTacToeScene, AGameAgainstTheComputerSendsNothingToTheServer) {
    OpenAgainstComputer();
    // Counted after the game has been opened, so the requests made on the way in from the lobby
    // are left out of the comparison.
    const size_t before = engine.Http().Requests().size();
    WaitForStart(true);
    int refusedTaps = 0;
    // Each pass does one thing: it marks for the player, tries a tap on the computer's turn, or
    // runs a frame. The refused taps stop at three so that later passes reach Step and give the
    // computer time to think. The bound on t keeps a game that never ends from hanging the test.
    for (double t = 0; !ResultsShown() && t < 120; t += 1.0 / 60) {
        const auto free = M().State().FreeCells();
        if (!free.empty() && M().IsPlayerTurn()) {
            ui.Click(CellName(free.front()));
        } else if (!free.empty() && M().IsGameInProgress() && refusedTaps < 3) {
            // a tap on the computer's turn changes nothing
            const int marks = M().State().MarkCount();
            ui.Click(CellName(free.back()));
            EXPECT_EQ(M().State().MarkCount(), marks);
            EXPECT_FALSE(CellAt(free.back()).IsSelected());
            ++refusedTaps;
        } else {
            engine.Step();
        }
    }
    ASSERT_TRUE(ResultsShown());
    EXPECT_EQ(refusedTaps, 3);
    const auto& s = M().State();
    const std::string expected = s.Winner() == Side::Player     ? GameManagerView::PLAYER_WON_TEXT
                                 : s.Winner() == Side::Opponent ? GameManagerView::OPPONENT_WON_TEXT
                                                                : GameManagerView::DRAW_TEXT;
    EXPECT_EQ(ui.TextOf("resultText"), expected);
    EXPECT_FALSE(s.MarksOf(Side::Opponent).empty());
    engine.Advance(5);
    EXPECT_EQ(engine.Http().Requests().size(), before) << "from the start to the result";
}

TEST_F(TicTacToeScene, TheComputerMovesOneToThreeSecondsIntoEachOfItsTurns) {
    OpenAgainstComputer();
    // With no chance of skipping a move, every computer turn should end in a mark, so the delay
    // measured below is its think time.
    AI().currentDifficultyParameters.noSelectionChance = 0;
    WaitForStart(false);
    double turnBegan = Engine::Time::TimeSinceStart();
    int turns = 0;
    // Fifteen seconds is longer than a turn, so this limit matters only if the turn never comes
    // back to the player. A turn that merely ran out would return after about ten seconds and fail
    // the upper bound on the delay.
    while (M().IsGameInProgress() && Engine::Time::TimeSinceStart() - turnBegan < 15) {
        if (!M().IsPlayerTurn()) {
            engine.Step();
            continue;
        }
        // the computer marked in this frame
        const double delay = Engine::Time::TimeSinceStart() - turnBegan;
        EXPECT_GE(delay, 1.0);
        // The longest think time is 3 seconds; three frames of 1/60 second are allowed on top,
        // because a move can be seen only at a frame.
        EXPECT_LE(delay, 3.0 + 3.0 / 60);
        ++turns;
        ui.Click(CellName(M().State().FreeCells().front()));
        turnBegan = Engine::Time::TimeSinceStart();
    }
    EXPECT_GE(turns, 2);
    EXPECT_TRUE(ResultsShown());
}

TEST_F(TicTacToeScene, AComputerTurnWithoutAMoveEndsWhenItsTimeRunsOut) {
    OpenAgainstComputer();
    AI().currentDifficultyParameters.noSelectionChance = 1;
    WaitForStart(false);
    // 9.9 and then 0.2 seconds close in on the end of the turn from both sides: still the
    // computer's at 9.9, passed on at 10.1. The later steps of 10.1 bring the total to 20.2 and
    // 30.3, each just past another turn's end.
    engine.Advance(9.9);
    EXPECT_EQ(Turn(), OPPONENT_TURN);
    engine.Advance(0.2);
    EXPECT_EQ(Turn(), PLAYER_TURN);
    // and a turn of the player's that runs out goes back to the computer, which still makes no move
    engine.Advance(10.1);
    EXPECT_EQ(Turn(), OPPONENT_TURN);
    engine.Advance(10.1);
    EXPECT_EQ(Turn(), PLAYER_TURN);
    EXPECT_EQ(M().State().MarkCount(), 0);
}

TEST_F(TicTacToeScene, AComputerThatThinksPastItsTurnMakesNoMoveInTheNextOne) {
    OpenAgainstComputer();
    auto& p = AI().currentDifficultyParameters;
    p.noSelectionChance = 0;
    // Equal limits leave nothing to chance: the computer thinks for exactly 12 seconds, two more
    // than its turn lasts.
    p.minThinkTime = p.maxThinkTime = 12;
    WaitForStart(false);
    engine.Advance(10.1);
    EXPECT_EQ(Turn(), PLAYER_TURN);
    engine.Advance(2.5); // its think time is over, on the player's turn
    EXPECT_EQ(M().State().MarkCount(), 0);
    EXPECT_EQ(Turn(), PLAYER_TURN);
    // the player marks; the computer's new turn runs out before its think time again
    ui.Click("cell_1_1");
    // Counted from the player's mark, the computer's turn ends at 10 seconds and its thinking at
    // 12. At 12.5 the late move would have shown, and the player's turn still has most of its time
    // left.
    engine.Advance(12.5);
    EXPECT_EQ(M().State().MarksOf(Side::Opponent).size(), 0u);
    EXPECT_EQ(Turn(), PLAYER_TURN);
}

TEST_F(TicTacToeScene, TheTerminalShowsTheBoardAsThreeRowsOfText) {
    OpenTwoPeople();
    WaitForStart(true);
    ui.Click("cell_0_0");
    ui.Click("cell_1_1");
    ui.Click("cell_2_1");
    std::ostringstream out;
    App::TerminalPresenter presenter(out, false, false);
    presenter.OnFrame();
    const std::string screen = out.str();
    // The positions found here are compared below, so the rows must appear in the output from top
    // to bottom and not just somewhere in it.
    const auto row0 = screen.find("[text \"X · ·\"]");
    const auto row1 = screen.find("[text \"· O ·\"]");
    const auto row2 = screen.find("[text \"· X ·\"]");
    ASSERT_NE(row0, std::string::npos) << screen;
    ASSERT_NE(row1, std::string::npos) << screen;
    ASSERT_NE(row2, std::string::npos) << screen;
    EXPECT_LT(row0, row1);
    EXPECT_LT(row1, row2);
    EXPECT_NE(screen.find("(cell_2_2)"), std::string::npos) << "the cells are tapped by name";
}

} // namespace
