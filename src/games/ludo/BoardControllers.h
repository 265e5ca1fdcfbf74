#pragma once
#include "engine/core/Behaviour.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"

#include <string>

namespace Games::Ludo {

class GameManager;
class TokenController;

// A square or home spot of the board; Index is its wire number.
class PositionController : public Engine::Behaviour {
public:
    int Index() const { return _index; }
    void SetIndex(int index) { _index = index; }
    bool IsOccupied() const { return _occupiedBy.Get() != nullptr; }
    TokenController* OccupiedBy() const { return _occupiedBy.Get(); }
    void SetOccupiedBy(TokenController* token);

private:
    int _index = -1;
    Engine::Ref<TokenController> _occupiedBy;
};

// A token on the board. Its click chooses it while it is selectable.
class TokenController : public Engine::Behaviour {
public:
    Engine::Ref<Engine::Ui::Animator> animator; // boolean "IsSelectable"
    static constexpr float _MOVE_DURATION = 0.2f;

    void Init(GameManager& gameManager, int seat, int number);
    void SetAsSelectable();
    void SetAsNotSelectable();
    bool IsSelectable() const { return _isSelectable; }
    void SetTokenId(std::string id) { _tokenId = std::move(id); }
    void SetUserId(std::string id) { _userId = std::move(id); }
    const std::string& TokenId() const { return _tokenId; }
    const std::string& UserId() const { return _userId; }
    int Seat() const { return _seat; }
    int Number() const { return _number; }
    PositionController* CurrentPosition() const { return _currentPosition.Get(); }
    bool ReachedEnd() const { return _reachedEnd; }
    void SetReachedEnd() { _reachedEnd = true; }

    // Puts the token on a home spot at once, or walks it over the given squares to the last one.
    void PlaceAt(PositionController& spot);
    void Walk(std::vector<Engine::Ref<PositionController>> squares);

private:
    Engine::Routine WalkRoutine(std::vector<Engine::Ref<PositionController>> squares);
    void Leave();
    void SlideInto(PositionController& pos);

    Engine::Ref<GameManager> _gameManager;
    Engine::Ref<Engine::Ui::Button> _btn;
    Engine::Ref<PositionController> _currentPosition;
    std::string _tokenId, _userId;
    int _seat = -1, _number = -1;
    bool _isSelectable = false;
    bool _reachedEnd = false;
};

} // namespace Games::Ludo
