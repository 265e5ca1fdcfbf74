#pragma once
#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/core/Scenes.h"
#include "engine/ui/Image.h"
#include "games/dots_and_boxes/BoardPieces.h"
#include "games/dots_and_boxes/DotsAndBoxesPackets.h"
#include "games/dots_and_boxes/DotsAndBoxesState.h"
#include "games/shared/OnlineGameManager.h"

#include <memory>
#include <string>
#include <vector>

namespace Game::Network::Rest::Services::Games {
class DotsAndBoxesGame;
}
namespace Game::Network::Socket {
class SocketHandler;
}

namespace Games::DotsAndBoxes {

class GameManagerView;

// The match manager of Dots and Boxes: it builds the grid from its size, applies every line on the phone
// (the local player's when tapped, the opponent's when relayed or raised by the bot), awards the boxes to
// the side on turn, keeps the turn timer and reports the end. The rules are the view-free
// DotsAndBoxesState (seat 0 the local player, seat 1 the opponent); the scene's lines and boxes follow it.
class GameManager : public Shared::OnlineGameManager {
public:
    using AddLinePacket = Game::Network::Socket::Games::DotsAndBoxes::Models::AddLinePacket;
    using InfoResponse = Game::Network::Rest::Services::Games::Models::DotsAndBoxesInfoResponse;

    enum class Phase { Waiting = 0, Placing = 1, Finished = 2 };
    static constexpr int LOCAL_SEAT = 0;
    static constexpr int OPPONENT_SEAT = 1;

    GameManager() : OnlineGameManager(Rules{true, false, ResultsPanel::TwoPlayer, true, true}) {}

    // Editor fields: the grid.
    int rowsCount = 0;    // dots along the x axis
    int columnsCount = 0; // dots along the y axis
    float distanceBetweenDots = 1;
    std::vector<Engine::Color> boxColors;
    int boxCurrentColor = 0;
    Frame frameSettings;
    Engine::Ref<Engine::SceneObject> holder;
    Engine::Template dotTemplate, horizontalLineTemplate, verticalLineTemplate, boxTemplate;

    // The board, built by InitGame.
    std::vector<std::vector<Engine::Ref<Engine::SceneObject>>> currentDots; // [i][j]
    std::vector<std::vector<Engine::Ref<Box>>> currentBoxes;                // [i][j]
    std::vector<Engine::Ref<Line>> currentLines; // horizontals, then verticals; i outer, j inner
    Engine::Ref<Engine::Ui::Image> currentFrame;
    std::vector<Engine::Ref<Engine::SceneObject>> itemsToCenter;
    Engine::Vector2 dotSize{};
    std::vector<Engine::Ref<Box>> playerBoxes, opponentBoxes;

    Phase CurrentPhase() const { return _currentPhase; }
    bool CanPlace() const { return _canPlace; }
    bool IsPending() const { return _pending; }
    const DotsAndBoxesState* State() const { return _state.get(); }
    MatchTimer* TurnTimer() const { return _matchTimer.get(); }
    Engine::Color MyBoxColor() const;
    Engine::Color OpponentBoxColor() const;

    // Builds the grid: dots, boxes, lines, the frame, then centres it all on the holder.
    void InitGame();
    // A tap on a line.
    void SelectLine(Line& line);
    // A line from the channel: the opponent's, relayed or raised by the bot.
    void OnLineAdded(const AddLinePacket& packet);
    // Applies a line on this phone for the side on turn.
    void OnLineSelected(Line& line, const std::string& drawerId);
    Line* FindLine(const LineKey& key) const;

    // The bot's queries: an undrawn line picked at random (none when all are drawn, with a warning), and
    // the missing side of a randomly picked box with three sides drawn.
    Line* GetEmptySpot() const;
    bool IsAnyCriticalPoint(Line*& line) const;
    // Drawing the undrawn line would close a box.
    bool WouldCloseBox(const Line& line) const;

protected:
    void AwakeMethod() override;
    void OnDestroyMethod() override;
    void StartWithBot() override;
    void OnLeaveUser(const UserLeavePacket& packet) override;
    void OnTurnChanged(const UserTurnPacket& packet) override;
    void OnMatchStartAsync(const MatchStartPacket& packet) override;
    void OnMatchEnd(const MatchEndPacket& packet) override;
    Game::Network::Rest::Services::Games::GameRestClient* RestClient() const override;

private:
    Game::Network::Rest::Services::Games::DotsAndBoxesGame* Client() const;
    Engine::Task<> MatchStartFlow(std::string matchId);
    void CreateDots();
    void CreateBoxes();
    void CreateLines();
    void CreateFrame();
    void CenterObjects();
    void StartPlacingPhase();
    void StartWaitingPhase();
    void UpdateTurnTitleUI();
    bool IsAnyBoxOccupied(const LineOutcome& outcome);
    void UpdateScoresUI();
    void CheckEndGame();
    int LineIndex(const Line& line) const;
    std::string OpponentId() const;

    std::shared_ptr<const DotsAndBoxesBoard> _board;
    std::unique_ptr<DotsAndBoxesState> _state;
    Phase _currentPhase = Phase::Waiting;
    std::unique_ptr<MatchTimer> _matchTimer;
    bool _canPlace = false;
    bool _isBoxComplete = false;
    Engine::Ref<GameManagerView> _view;
    std::weak_ptr<Game::Network::Socket::SocketHandler> _socket;
    Engine::Subscription _lineSub;
};

} // namespace Games::DotsAndBoxes
