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

#include <vector>

namespace Games::Morabaraba {

class GameManager;

// The screen of a match around the board: the two player panels, the turn text, the turn timer bar and the
// exit button; the results panel is the manager's two-player panel.
class GameManagerView : public Engine::Behaviour {
public:
    using UserProfilePacket = Game::Network::Socket::Match::Models::UserProfilePacket;
    using MatchEndPacket = Game::Network::Socket::Match::Models::MatchEndPacket;

    // Editor fields.
    Engine::Ref<InGamePlayerInfoView> playerInfo, opponentInfo;
    Engine::Ref<Engine::Ui::Text> turnText;
    Engine::Ref<Engine::Ui::Button> exitGameBtn;
    Engine::Ref<Engine::Ui::Slider> timer;
    Engine::Ui::Gradient timerColor;
    Engine::Ref<Engine::Ui::Image> timerFill;

    void Init(GameManager& controller);
    void UpdateTurn(bool isMyTurn, const std::string& opponentName);
    void SetTurnAsPlayer();
    void SetTurnAsOpponent();
    void ClearTimers();
    // The turn timer's update: elapsed and total seconds.
    void SetTimerTime(float currentTime, float maxTime);
    void ShowTurn();
    void HideTurn();
    void ShowTimer();
    void HideTimer();
    // The manager shows the results panel; the view hides the turn text under it.
    void ShowResults(const MatchEndPacket& matchEnd);
    void SetPlayerInfo(const UserProfilePacket& profile, Engine::Color color);
    void SetOpponentInfo(const UserProfilePacket& profile, Engine::Color color);
    void ClearPlayerInfo();
    void ClearOpponentInfo();
    void SetMyScore(int score);
    void SetOpponentScore(int score);
    void SetTurnText(std::vector<Engine::Ui::TextRun> text, Engine::Color color);

private:
    Engine::Ref<GameManager> _controller;
    std::vector<Engine::Ref<InGamePlayerInfoView>> _playerInfos;
};

} // namespace Games::Morabaraba
