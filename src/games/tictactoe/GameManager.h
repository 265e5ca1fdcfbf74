#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/tween/Tween.h"
#include "games/tictactoe/TicTacToeState.h"

#include <string>
#include <vector>

namespace Games::TicTacToe {

class GameManagerView;
class Space;

// Runs an offline game on one phone: a 3 s countdown, a coin flip for who marks X (X moves first), turns of
// timePerTurn seconds, and the result. The other side is the computer (OpponentAI on the same object) when
// IsAIEnable is set, otherwise a second person tapping on the same phone. Nothing goes to the server. A turn
// that runs out passes to the other side.
class GameManager : public Engine::Behaviour {
public:
    static constexpr const char* PLAYER_TURN_TEXT = "نوبت شماست!";
    static constexpr const char* OPPONENT_TURN_TEXT = "نوبت حریفه";
    static constexpr const char* PLAYER_TIMER_TEXT = "زمان شما";
    static constexpr const char* OPPONENT_TIMER_TEXT = "زمان حریف";

    // Editor fields.
    std::vector<Engine::Ref<Space>> spaces; // the nine cells, row by row
    float timePerTurn = 10;
    Engine::Color playerColor, opponentColor;
    std::string xSprite, oSprite, emptySprite;
    bool IsAIEnable = false;

    bool IsPlayerTurn() const { return _state.Turn() == Side::Player; }
    bool IsXForPlayer() const { return _isXForPlayer; }
    bool IsGameInProgress() const { return _isGameInProgress; }
    bool IsAIPlaying() const { return _isAIPlaying; }
    // The sides' cells in the order they were marked.
    std::vector<Engine::Ref<Space>> PlayerSelectedSpaces() const { return SpacesOf(Side::Player); }
    std::vector<Engine::Ref<Space>> OpponentSelectedSpaces() const { return SpacesOf(Side::Opponent); }
    const TicTacToeState& State() const { return _state; }
    // Counts the turn changes, so that a move thought out in one turn is not made in a later one.
    int TurnNumber() const { return _turnNumber; }
    Engine::Ref<Space> SpaceAt(int cell) const;
    // The cell's index in `spaces`; -1 for a cell that is not one of them.
    int IndexOf(const Space& space) const;

    void Start() override;

    void InitGame();
    void PlayWithAI();
    void StartCountdown();
    void StartGame();
    // A cell was taken (Space::Select): it gets the mark of the side on turn, the turn passes, the game may
    // end.
    void SelectSpace(Space& space);
    void ChangeTurn();
    void UpdateTurnText();
    void RestartTimer();
    void StopTimer();
    // The turn timer ran out: the turn passes.
    void EndTurnTime();
    bool IsPlayerWon(const std::vector<Engine::Ref<Space>>& cells) const;
    void CheckEndGame();
    void EndGame(bool playerWon, bool isDraw);

private:
    std::vector<Engine::Ref<Space>> SpacesOf(Side side) const;
    const std::string& MarkOf(Side side) const;
    void ShowBoard();

    TicTacToeState _state;
    bool _isXForPlayer = false;
    bool _isGameInProgress = false;
    bool _isAIPlaying = false;
    int _turnNumber = 0;
    Engine::Tweening::Tween currentTimer;
    Engine::Ref<GameManagerView> view;
};

} // namespace Games::TicTacToe
