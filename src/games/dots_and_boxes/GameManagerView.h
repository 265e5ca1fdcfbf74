#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/ui/Button.h"
#include "engine/ui/Gradient.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "matches/GameManagerBaseView.h"
#include "network/socket/MatchModels.h"

#include <string>
#include <vector>

namespace Games::DotsAndBoxes {

class GameManager;
class DotsAndBoxesState;

// The screen of a match around the board: the two player panels, the turn title, the turn timer bar, the
// leave button, the results, and the grid written out as text rows for a text screen.
class GameManagerView : public Engine::Behaviour {
public:
    using UserProfilePacket = Game::Network::Socket::Match::Models::UserProfilePacket;
    using MatchEndPacket = Game::Network::Socket::Match::Models::MatchEndPacket;

    // Editor fields.
    Engine::Ref<InGamePlayerInfoView> playerOne; // the local player
    Engine::Ref<InGamePlayerInfoView> playerTwo; // the opponent
    Engine::Ref<Engine::Ui::Text> turnTitle;
    Engine::Ref<Engine::Ui::Button> exitGameBtn;
    Engine::Ref<Engine::Ui::Slider> timer;
    Engine::Ui::Gradient timerColor;
    Engine::Ref<Engine::Ui::Image> timerFill;
    // the parent of the text rows of the grid; none leaves the grid unwritten
    Engine::Ref<Engine::SceneObject> gridText;

    void Init(GameManager& controller);
    InGamePlayerInfoView* PlayerOne() const { return playerOne.Get(); }
    InGamePlayerInfoView* PlayerTwo() const { return playerTwo.Get(); }

    void SetTurnTitle(std::vector<Engine::Ui::TextRun> text, Engine::Color color);
    void ShowTurn();
    void HideTurn();
    void ShowTimer();
    void HideTimer();
    void SetTurnAsPlayer();
    void SetTurnAsOpponent();
    // The turn timer's update: elapsed and total seconds.
    void SetTimerTime(float currentTime, float maxTime);
    // Colours the score titles of the results panel the manager showed, and hides the turn title.
    void ShowResults(const MatchEndPacket& packet);

    void SetPlayerInfo(const UserProfilePacket& profile, Engine::Color color);
    void SetOpponentInfo(const UserProfilePacket& profile, Engine::Color color);
    void SetMyScore(int score);
    void SetOpponentScore(int score);
    void ClearPlayerInfo();
    void ClearOpponentInfo();

    // Writes the grid as text, top row first: "o" for a dot, "---" and "|" for drawn lines, "M" in the
    // local player's boxes and "O" in the opponent's. The dots are numbered along x on top and along y on
    // the left, as the line names count them; each row of boxes carries their y, one place further in.
    // localSeat is the state's seat of the local player.
    void DrawGrid(const DotsAndBoxesState& state, int localSeat);
    // The rows DrawGrid writes.
    static std::vector<std::string> GridRows(const DotsAndBoxesState& state, int localSeat);

private:
    Engine::Ref<GameManager> _controller;
    std::vector<Engine::Ref<InGamePlayerInfoView>> _playerInfos;
    std::vector<Engine::Ref<Engine::Ui::Text>> _gridRows;
};

} // namespace Games::DotsAndBoxes
