/*
 * Declares the match screen that the game manager drives by seat number. The editor fields hold
 * one set of widgets per colour, and Init gathers the panels into a list indexed by seat, so it
 * has to run before the panel and turn calls have an effect. The general methods take a seat, and
 * the colour-named ones forward to them with a fixed seat. The view keeps a reference to its
 * manager to ask for the turn, the player count and the colours.
 */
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

#include <array>
#include <vector>

namespace Games::Ludo {
// A forward declaration is enough here, as the class is used by reference and inside a Ref; the
// source file includes the full header.
class GameManager;
}

namespace Games::Ludo::Views {

// The screen of a match around the board: a player panel and a board counter per seat colour, the turn
// text, the turn timer bar and the results.
class GameManagerView : public Engine::Behaviour {
public:
    using UserProfilePacket = Game::Network::Socket::Match::Models::UserProfilePacket;
    using MatchEndPacket = Game::Network::Socket::Match::Models::MatchEndPacket;

    // Editor fields.
    Engine::Ref<Engine::Ui::Text> turnTitle;
    Engine::Ref<Engine::Ui::Button> exitGameBtn;
    // Init copies these into _playerInfos in this same order, which is the seat order.
    Engine::Ref<InGamePlayerInfoView> bluePlayerInfo, greenPlayerInfo, redPlayerInfo, yellowPlayerInfo;
    // The object of a board counter is what gets shown or hidden; the text below it carries the
    // number.
    Engine::Ref<Engine::SceneObject> blueScoreCounter, greenScoreCounter, redScoreCounter, yellowScoreCounter;
    Engine::Ref<Engine::Ui::Text> blueScoreCounterText, greenScoreCounterText, redScoreCounterText,
        yellowScoreCounterText;
    Engine::Ref<Engine::Ui::Slider> timer;
    // Held by value, unlike the widget references around it, and handed to the shared timer code
    // on each update.
    Engine::Ui::Gradient timerColor;
    Engine::Ref<Engine::Ui::Image> timerFill;

    // Fills the panel list, hides the panels, zeroes the counters and connects the exit button.
    // Each further call would add the button's listeners again.
    void Init(GameManager& controller);

    // Per seat (0 blue, 1 green, 2 red, 3 yellow); a seat outside them changes nothing.
    void SetPlayerInfo(int seat, const UserProfilePacket& profile, Engine::Color color);
    void ClearPlayerInfo(int seat);
    // Updates both the player's panel and the board counter; SetBoardScore changes the counter
    // alone.
    void SetPlayerScore(int seat, int score);
    void SetBoardScore(int seat, int score);
    // Marks one panel as on turn, unmarks the others and empties the timers.
    void SetTurn(int seat);

    // Shorthands with the seat fixed: blue is 0, green 1, red 2 and yellow 3. They add no checks
    // of their own.
    void SetBluePlayerInfo(const UserProfilePacket& p, Engine::Color c) { SetPlayerInfo(0, p, c); }
    void SetGreenPlayerInfo(const UserProfilePacket& p, Engine::Color c) { SetPlayerInfo(1, p, c); }
    void SetRedPlayerInfo(const UserProfilePacket& p, Engine::Color c) { SetPlayerInfo(2, p, c); }
    void SetYellowPlayerInfo(const UserProfilePacket& p, Engine::Color c) { SetPlayerInfo(3, p, c); }
    void ClearBluePlayerInfo() { ClearPlayerInfo(0); }
    void ClearGreenPlayerInfo() { ClearPlayerInfo(1); }
    void ClearRedPlayerInfo() { ClearPlayerInfo(2); }
    void ClearYellowPlayerInfo() { ClearPlayerInfo(3); }
    void SetBluePlayerScore(int score) { SetPlayerScore(0, score); }
    void SetGreenPlayerScore(int score) { SetPlayerScore(1, score); }
    void SetRedPlayerScore(int score) { SetPlayerScore(2, score); }
    void SetYellowPlayerScore(int score) { SetPlayerScore(3, score); }
    void SetBlueBoardScore(int score) { SetBoardScore(0, score); }
    void SetGreenBoardScore(int score) { SetBoardScore(1, score); }
    void SetRedBoardScore(int score) { SetBoardScore(2, score); }
    void SetYellowBoardScore(int score) { SetBoardScore(3, score); }
    void SetBlueTurn() { SetTurn(0); }
    void SetGreenTurn() { SetTurn(1); }
    void SetRedTurn() { SetTurn(2); }
    void SetYellowTurn() { SetTurn(3); }

    void SetTurnText(std::vector<Engine::Ui::TextRun> text, Engine::Color color);
    void ShowTurn();
    void HideTurn();
    void ShowTimer();
    void HideTimer();
    void ClearTimers();
    // The turn timer's update: elapsed and total seconds.
    void SetTimerTime(float current, float max);
    // Colours the rows of the results panel that the manager showed by their seats.
    void ShowResults(const MatchEndPacket& packet);
    void HideAllPlayerInfos();

    // Null for a seat outside the list, for an unassigned panel, and for every seat before Init.
    InGamePlayerInfoView* PlayerInfo(int seat) const;

private:
    Engine::SceneObject* Counter(int seat) const;
    Engine::Ui::Text* CounterText(int seat) const;

    // Empty until Init; ShowResults returns at once without it, and the exit button does nothing.
    Engine::Ref<GameManager> _controller;
    // References to the same panels as the editor fields, with the seat as index.
    std::vector<Engine::Ref<InGamePlayerInfoView>> _playerInfos;
};

} // namespace Games::Ludo::Views
