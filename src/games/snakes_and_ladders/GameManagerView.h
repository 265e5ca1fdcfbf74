#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/ui/Gradient.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "matches/GameManagerBase.h"
#include "matches/GameManagerBaseView.h"

#include <vector>

namespace Games::SnakeAndLadder {
class GameManager;
}

namespace Games::SnakeAndLadder::View {

// The screen of a match around the board: one player panel per player, the turn text and the turn timer
// bar. Panel i belongs to the user at place i of the match's users. The leave button and the results
// panels come with every game scene.
class GameManagerView : public Engine::Behaviour {
public:
    using UserProfilePacket = Game::Network::Socket::Match::Models::UserProfilePacket;

    // Editor fields.
    Engine::Ref<Engine::SceneObject> playersInfoHolder;
    Engine::Ref<Engine::Ui::Text> turnText;
    Engine::Ref<Engine::Ui::Slider> timer;
    Engine::Ui::Gradient timerColor;
    Engine::Ref<Engine::Ui::Image> timerFill;

    void Init(GameManager& controller);
    // Only the first time: keeps count panels under the holder, each in the waiting look with its score
    // hidden, and removes the others.
    void InitPlayers(int count);
    // Panel index shows the profile in the player's colour; an index without a panel changes nothing.
    void SetUserInfo(const UserProfilePacket& profile, Engine::Color color, int index);
    void ClearUserInfo(int index);
    void UpdateUsersScore(const std::vector<GameManagerBase::UserRef>& users);
    // Lights panel index and darkens the others, then empties every panel's timer fill.
    void SetPlayerTurn(int index);
    void ClearTimers();
    void SetTurnText(std::vector<Engine::Ui::TextRun> text, Engine::Color color);
    void ShowTurn();
    void HideTurn();
    void ShowTimer();
    void HideTimer();
    // The turn timer's update: elapsed and total seconds.
    void SetTimerTime(float current, float max);

    InGamePlayerInfoView* Panel(int index) const;
    int PanelCount() const { return static_cast<int>(_panels.size()); }

private:
    Engine::Ref<GameManager> _controller;
    std::vector<Engine::Ref<InGamePlayerInfoView>> _panels;
    bool _playersBuilt = false;
};

} // namespace Games::SnakeAndLadder::View
