/*
 * Declares the two-player and four-player results panels over a base that handles the local
 * player. The public references are the widgets to fill; a Setup call writes them from the match
 * end packet, and the colour methods adjust the titles afterwards.
 */
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "network/socket/MatchModels.h"

#include <string>
#include <vector>

namespace Engine::Ui {
class Text;
class Button;
} // namespace Engine::Ui

class GameManagerBase;

// What both results panels show: the local outcome, score and prizes, and the button that leaves.
class ResultsViewBase : public Engine::Behaviour {
public:
    Engine::Ref<Engine::Ui::Text> resultText;
    // At most one of these three is shown after a setup, matching the local player's result.
    Engine::Ref<Engine::SceneObject> winResultObj, loseResultObj, drawResultObj;
    Engine::Ref<Engine::SceneObject> confettiParticle;
    Engine::Ref<Engine::Ui::Text> playerScoreTitleText, playerScoreText;
    // Positive amounts are shown with a plus sign.
    Engine::Ref<Engine::Ui::Text> coinPrizeText, xpPrizeText;
    Engine::Ref<Engine::Ui::Button> returnToMenuBtn;

protected:
    using MatchEndPacket = Game::Network::Socket::Match::Models::MatchEndPacket;
    // Fills the local part; false (nothing filled) when the packet has no row for the local player.
    bool SetupLocal(const MatchEndPacket& packet, GameManagerBase& controller,
                    std::vector<MatchEndPacket::PlayerResult>& opponents);
};

// For a match with a single opponent; further rows in the packet are ignored.
class TwoPlayerResultsView : public ResultsViewBase {
public:
    Engine::Ref<Engine::Ui::Text> opponentScoreTitleText, opponentScoreText;

    void Setup(const MatchEndPacket& packet, GameManagerBase& controller);
    void SetPlayerColor(Engine::Color color);
    void SetOpponentColor(Engine::Color color);
};

// Has room for three opponents, and fewer may be present.
class FourPlayerResultsView : public ResultsViewBase {
public:
    // The titles show the opponents' user names, in the same slot order as the scores.
    Engine::Ref<Engine::Ui::Text> opponent1ScoreTitleText, opponent2ScoreTitleText, opponent3ScoreTitleText;
    Engine::Ref<Engine::Ui::Text> opponent1ScoreText, opponent2ScoreText, opponent3ScoreText;

    void Setup(const MatchEndPacket& packet, GameManagerBase& controller);
    void OverrideMyPlayerColor(Engine::Color color);
    // Needs an earlier Setup, which stores the rows searched here.
    void OverrideOpponentPlayerColor(const std::string& userId, Engine::Color color);

private:
    Engine::Ref<GameManagerBase> _baseGameManager;
    // Index k belongs to opponent slot k + 1.
    std::vector<MatchEndPacket::PlayerResult> _opponentsData;
};
