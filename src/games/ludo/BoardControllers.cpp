/*
 * Keeps the link between tokens and squares and animates tokens from one to the other. A move
 * frees the old square, claims the new one and brackets the animation with StartMovingToken and
 * DoneMovingToken, which the manager's flows wait on through IsTokenMoving. Clicks go back to the
 * manager while the token is selectable.
 */
#include "games/ludo/BoardControllers.h"
#include "engine/core/RectTransform.h"
#include "engine/tween/Tweening.h"
#include "foundation/AudioManager.h"
#include "games/ludo/GameManager.h"

namespace Games::Ludo {

void PositionController::SetOccupiedBy(TokenController* token) {
    _occupiedBy = token ? Engine::Ref<TokenController>(*token) : Engine::Ref<TokenController>();
}

void TokenController::Init(GameManager& gameManager, int seat, int number) {
    _gameManager = Engine::Ref<GameManager>(gameManager);
    _seat = seat;
    _number = number;
    SetAsNotSelectable();
    _btn = GetComponent<Engine::Ui::Button>();
    if (auto* btn = _btn.Get())
        btn->OnClick().AddListener(*this, [this] {
            if (!_isSelectable) return;
            if (auto* m = _gameManager.Get()) m->SelectToken(*this);
        });
}

void TokenController::SetAsSelectable() {
    _isSelectable = true;
    if (auto* a = animator.Get()) a->SetBool("IsSelectable", true);
}

void TokenController::SetAsNotSelectable() {
    _isSelectable = false;
    if (auto* a = animator.Get()) a->SetBool("IsSelectable", false);
}

void TokenController::Leave() {
    // a square taken over by a capturer meanwhile keeps its new token
    if (auto* pos = _currentPosition.Get(); pos && pos->OccupiedBy() == this) pos->SetOccupiedBy(nullptr);
}

// Reparenting comes first, so the anchored position that is animated to zero is measured from the
// new square.
void TokenController::SlideInto(PositionController& pos) {
    GameObject().SetParent(&pos.GameObject());
    if (auto* rect = dynamic_cast<Engine::RectTransform*>(&GameObject().GetTransform()))
        Engine::Tweening::AnchorPos(*rect, Engine::Vector2{0, 0}, _MOVE_DURATION);
}

void TokenController::PlaceAt(PositionController& spot) {
    Leave();
    if (auto* m = _gameManager.Get()) m->StartMovingToken();
    SlideInto(spot);
    spot.SetOccupiedBy(this);
    _currentPosition = Engine::Ref<PositionController>(spot);
    if (auto* m = _gameManager.Get()) m->DoneMovingToken();
}

// The last square is claimed before the animation starts, so board queries see the token at its
// destination while it is still walking.
void TokenController::Walk(std::vector<Engine::Ref<PositionController>> squares) {
    if (squares.empty()) return;
    Leave();
    if (auto* target = squares.back().Get()) {
        target->SetOccupiedBy(this);
        _currentPosition = squares.back();
    }
    if (auto* m = _gameManager.Get()) m->StartMovingToken();
    StartRoutine(WalkRoutine(std::move(squares)));
}

// Each step takes _MOVE_DURATION: five squares last 5 x 0.2 = 1 second. DoneMovingToken comes
// after the last step and releases the flows that wait for the walk.
Engine::Routine TokenController::WalkRoutine(std::vector<Engine::Ref<PositionController>> squares) {
    for (const auto& ref : squares) {
        if (auto* square = ref.Get()) SlideInto(*square);
        co_await Engine::WaitSeconds{_MOVE_DURATION};
        if (AudioManager::HasInstance()) AudioManager::Instance().PlayTokenTaghTaghSFX();
    }
    if (auto* m = _gameManager.Get()) m->DoneMovingToken();
}

} // namespace Games::Ludo
