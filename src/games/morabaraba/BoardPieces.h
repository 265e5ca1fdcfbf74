#pragma once
#include "engine/core/Behaviour.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"

#include <functional>
#include <string>
#include <vector>

namespace Games::Morabaraba {

class Cow;

// A tappable point of the board. All points are children of one parent in wire order; the first child is
// point 1.
class Position : public Engine::Behaviour {
public:
    // Editor field: the points joined to this one by a board line.
    std::vector<Engine::Ref<Position>> adjacentPositions;

    void Init(std::function<void(Position&)> onSelect);
    // The wire id: the point's place among its parent's children, plus 1.
    int GetPosition() const;
    bool IsOccupied() const { return _currentCow.Get() != nullptr; }
    Cow* CurrentCow() const { return _currentCow.Get(); }
    // The adjacent points without a cow, in adjacentPositions order.
    std::vector<Position*> GetAvailableAdjacents() const;
    void SetCowInPosition(Cow& cow);
    void ClearCow() { _currentCow = {}; }

private:
    Engine::Ref<Engine::Ui::Button> _btn;
    Engine::Ref<Cow> _currentCow;
};

// One mill line of the board: its three points.
struct MillCheck {
    Engine::Ref<Position> First, Second, Third;

    bool IsMillContainsPosition(const Position& point) const;
    // The line's free points, First to Third.
    std::vector<Position*> GetEmptyPositions() const;
    // The line's points holding a cow of that user, First to Third.
    std::vector<Position*> GetOccupiedPositions(const std::string& byUserId) const;
    std::vector<Position*> Points() const;
};

// A cow: waiting in its side's base, or standing on a point.
class Cow : public Engine::Behaviour {
public:
    static constexpr float MOVE_DURATION = 0.5f;
    static constexpr float SHOT_DURATION = 0.3f;

    // Editor fields: shown while the cow belongs to a just-completed mill, and while it is selected.
    Engine::Ref<Engine::SceneObject> completeMillIndicator;
    Engine::Ref<Engine::SceneObject> halo;

    void Init(std::function<void(Cow&)> onSelect, std::string userId);
    void Update() override;

    void SetAsSelected();
    void SetAsNotSelected();
    void SetAsShootable() { _animIsShootable = true; }
    void SetAsNotShootable() { _animIsShootable = false; }
    bool IsSelected() const { return _animIsSelected; }
    bool IsShootable() const { return _animIsShootable; }
    void ShowMillIndicator();
    void HideMillIndicator();
    bool IsMillIndicatorShown() const;

    // Onto a point: the old point loses the cow, the new one gets it, and the cow glides from where it
    // stood to the middle of the point in 0.5 s.
    void MoveToPosition(Position& point);
    // The removal of a shot cow: it grows to 1.3 while fading out in 0.3 s, then its object is destroyed.
    // It keeps its point.
    void Destroy();
    bool IsMoving() const { return _moveTween.IsActive() || _removing; }

    bool IsMine() const;
    const std::string& UserId() const { return _userId; }
    Position* CurrentPosition() const { return _currentPosition.Get(); }
    void ClearPosition() { _currentPosition = {}; }

private:
    Engine::Ref<Engine::Ui::Button> _btn;
    Engine::Ref<Engine::Ui::Animator> _animator;
    Engine::Ref<Engine::Ui::CanvasGroup> _canvasGroup;
    Engine::Ref<Position> _currentPosition;
    Engine::Tweening::Tween _moveTween;
    std::string _userId;
    bool _animIsSelected = false;
    bool _animIsShootable = false;
    bool _removing = false;
};

} // namespace Games::Morabaraba
