#pragma once
#include "matches/GameManagerBase.h"
#include "matches/MatchTimer.h"

#include <memory>
#include <string>
#include <vector>

class TwoPlayerResultsView;
class FourPlayerResultsView;
class InGamePlayerInfoView;

namespace Games::Shared {

// A computer player of a bot match; the game's own play comes with each game.
class BotPlayer : public Engine::Behaviour {
public:
    std::string botId;
};

// What the five online games do alike around the match framework: the turn timer, the player panels, the
// bot fallback, the end report through the game's REST client and the results panel.
class OnlineGameManager : public GameManagerBase {
public:
    enum class ResultsPanel {
        TwoPlayer, // always the two-player panel
        ByMode,    // the panel of the mode's player count
        ByRows     // 2 rows: two-player; 3 or 4: four-player; other counts: by the mode
    };

    // Editor fields.
    float timePerTurn = 15;
    Engine::Ref<TwoPlayerResultsView> twoPlayerResultsView;
    Engine::Ref<FourPlayerResultsView> fourPlayerResultsView;
    // Seat 0 is the local player, then the opponents in match order.
    std::vector<Engine::Ref<InGamePlayerInfoView>> playerInfoViews;

    MatchTimer* Timer() const { return _timer.get(); }
    int PlayerCount() const { return _playerCount; }

protected:
    struct Rules {
        bool hasBots = true;
        bool hasTimer = true;
        ResultsPanel resultsPanel = ResultsPanel::TwoPlayer;
        bool alwaysTwoPlayers = false;
        // Dots and Boxes counts the remaining users instead of the opponents.
        bool countsUsers = false;
    };
    explicit OnlineGameManager(Rules rules) : _rules(rules) {}
    virtual Game::Network::Rest::Services::Games::GameRestClient* RestClient() const = 0;

    void AwakeMethod() override;
    void OnDestroyMethod() override;
    void StartMethod() override;
    void StartWithBot() override;
    void OnTurnChanged(const UserTurnPacket& packet) override;
    void OnMatchStartAsync(const MatchStartPacket& packet) override;
    void OnMatchEnd(const MatchEndPacket& packet) override;
    bool EndGame(bool force) override;

private:
    void FillPanels();
    InGamePlayerInfoView* PanelOf(const std::string& userId) const;

    Rules _rules;
    int _playerCount = 2;
    std::unique_ptr<MatchTimer> _timer;
};

} // namespace Games::Shared
