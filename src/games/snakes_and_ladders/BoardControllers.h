#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "engine/ui/Text.h"
#include "games/snakes_and_ladders/SnakeLadderBoard.h"

#include <functional>
#include <string>
#include <vector>

namespace Games::SnakeAndLadder {

class GameManager;
class NutController;

namespace Enums {
// How a pawn comes to a square: walked square by square, or placed at once by a ladder or a snake.
enum class MoveType { Normal = 0, ClimbingLadder = 1, SlidingDownSnake = 2 };
}
using Enums::MoveType;

namespace Interface {
// A snake or a ladder of a preset: moves every pawn standing on its trigger square.
class IAction {
public:
    virtual ~IAction() = default;
    virtual void CheckForAction() = 0;
};
} // namespace Interface
using Interface::IAction;

// A pawn slot of a square or block.
class NutPosController : public Engine::Behaviour {
public:
    bool IsOccupied() const { return _isOccupied; }
    NutController* CurrentNut() const { return _currentNut.Get(); }
    // Seats the pawn here when the slot is free: the pawn moves under the slot and glides to its origin.
    void AssignNut(NutController* nut);
    // Frees the slot; the pawn stays where it is on screen.
    NutController* RemoveCurrentNut();
    // Glides the slot to (x, y) in 0.3 s.
    void SetPosition(float x, float y);
    bool IsContainNut(const NutController& nut) const { return _isOccupied && _currentNut.Get() == &nut; }

private:
    bool _isOccupied = false;
    Engine::Ref<NutController> _currentNut;
};

// A square of the board (Index 1 to 100), the start block (-2) or the waiting block (-1).
class BlockController : public Engine::Behaviour {
public:
    // Editor fields.
    std::vector<Engine::Ref<NutPosController>> nutPoses;
    std::vector<Formation> formations;

    int Index() const { return _index; }
    void SetIndex(int n) { _index = n; }
    // Puts a pawn here: walked from where it stands onto a board square, otherwise seated at once. Without
    // a free slot the pawn is not placed.
    void AssignNut(NutController& nut, MoveType moveType);
    void RemoveNut(NutController& nut);
    // Lays the occupied slots out by the formation for their number.
    void UpdateFormation();
    std::vector<NutPosController*> FreeNutPoses() const;
    std::vector<NutController*> GetAllNutzInside() const;
    bool IsContainNut(const NutController& nut) const;

private:
    GameManager* Manager();
    void Seat(NutController& nut, NutPosController& slot);

    int _index = 0;
    Engine::Ref<GameManager> _manager;
};

// A player's pawn. Its text shows where it stands, so that the square can be read off the screen.
class NutController : public Engine::Behaviour {
public:
    static constexpr float _MOVE_DURATION = 0.2f;

    // Editor field.
    Engine::Ref<Engine::Ui::Text> indexText;

    void Setup(const std::string& userId);
    const std::string& UserId() const { return _userId; }
    int Index() const { return _index; }
    void SetIndex(int n);
    // Glides to its parent's origin in 0.2 s.
    void ZeroPosition();
    // Walks square by square to the target, then calls onReachDestination.
    void MoveToBlock(BlockController& targetBlock, std::function<void()> onReachDestination);
    bool IsMe() const;

private:
    Engine::Routine WalkRoutine(std::vector<Engine::Ref<BlockController>> path, std::function<void()> done);

    std::string _userId;
    int _index = SnakeLadderBoard::START_BLOCK;
    Engine::Ref<GameManager> _manager;
};

// A ladder: every pawn on its foot goes to its top.
class LadderController : public Engine::Behaviour, public IAction {
public:
    Engine::Ref<BlockController> startPos;
    Engine::Ref<BlockController> endPos;
    void CheckForAction() override;
};

// A snake: every pawn on its mouth goes to its tail.
class SnakeController : public Engine::Behaviour, public IAction {
public:
    Engine::Ref<BlockController> mouthBlock;
    Engine::Ref<BlockController> tailBlock;
    void CheckForAction() override;
};

} // namespace Games::SnakeAndLadder
