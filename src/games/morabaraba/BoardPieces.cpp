/*
 * Keeps the board's scene objects in step: a point refers to the cow on it, a cow refers to its
 * point, and MoveToPosition updates both ends together. Taps are handed to the callbacks given to
 * Init, and no rule of play is checked here. The selected and shootable flags are plain state
 * which Update turns into the animator's flag. Init has to run first, because it looks up the
 * button, animator and canvas group that the other methods use.
 */
#include "games/morabaraba/BoardPieces.h"
#include "engine/core/RectTransform.h"
#include "engine/tween/Tweening.h"
#include "foundation/SaveManager.h"

namespace Games::Morabaraba {

// --- Position ---

void Position::Init(std::function<void(Position&)> onSelect) {
    _btn = GetComponent<Engine::Ui::Button>();
    if (auto* btn = _btn.Get())
        btn->OnClick().AddListener(*this, [this, onSelect = std::move(onSelect)] {
            if (onSelect) onSelect(*this);
        });
}

// Sibling index 0 gives wire id 1. Reordering the points under their parent, or putting another
// child before them, changes the ids sent and received.
int Position::GetPosition() const {
    return GameObject().SiblingIndex() + 1;
}

std::vector<Position*> Position::GetAvailableAdjacents() const {
    std::vector<Position*> free;
    for (const auto& ref : adjacentPositions)
        if (auto* p = ref.Get(); p && !p->IsOccupied()) free.push_back(p);
    return free;
}

void Position::SetCowInPosition(Cow& cow) {
    _currentCow = Engine::Ref<Cow>(cow);
}

// --- MillCheck ---

std::vector<Position*> MillCheck::Points() const {
    std::vector<Position*> points;
    for (const auto* ref : {&First, &Second, &Third})
        if (auto* p = ref->Get()) points.push_back(p);
    return points;
}

// Compares objects by address. An unset reference gives null and so matches no point.
bool MillCheck::IsMillContainsPosition(const Position& point) const {
    return First.Get() == &point || Second.Get() == &point || Third.Get() == &point;
}

std::vector<Position*> MillCheck::GetEmptyPositions() const {
    std::vector<Position*> free;
    for (auto* p : Points())
        if (!p->IsOccupied()) free.push_back(p);
    return free;
}

std::vector<Position*> MillCheck::GetOccupiedPositions(const std::string& byUserId) const {
    std::vector<Position*> held;
    for (auto* p : Points())
        if (auto* cow = p->CurrentCow(); cow && cow->UserId() == byUserId) held.push_back(p);
    return held;
}

// --- Cow ---

void Cow::Init(std::function<void(Cow&)> onSelect, std::string userId) {
    _btn = GetComponent<Engine::Ui::Button>();
    _animator = GetComponent<Engine::Ui::Animator>();
    _canvasGroup = GetComponent<Engine::Ui::CanvasGroup>();
    _userId = std::move(userId);
    if (auto* btn = _btn.Get())
        btn->OnClick().AddListener(*this, [this, onSelect = std::move(onSelect)] {
            if (onSelect) onSelect(*this);
        });
    HideMillIndicator();
    SetAsNotSelected();
    SetAsNotShootable();
}

void Cow::Update() {
    auto* animator = _animator.Get();
    if (!animator || !animator->IsEnabled()) return;
    const bool bloop = _animIsSelected || _animIsShootable;
    // the animator records every set; write the flag only when it changes
    if (animator->GetBool("Bloop") != bloop) animator->SetBool("Bloop", bloop);
}

void Cow::SetAsSelected() {
    _animIsSelected = true;
    if (auto* h = halo.Get()) h->SetActive(true);
}

void Cow::SetAsNotSelected() {
    _animIsSelected = false;
    if (auto* h = halo.Get()) h->SetActive(false);
}

void Cow::ShowMillIndicator() {
    if (auto* i = completeMillIndicator.Get()) i->SetActive(true);
}

void Cow::HideMillIndicator() {
    if (auto* i = completeMillIndicator.Get()) i->SetActive(false);
}

bool Cow::IsMillIndicatorShown() const {
    auto* i = completeMillIndicator.Get();
    return i && i->IsActiveSelf();
}

// The old point is cleared only while it still refers to this cow, so a cow that has since taken
// that point is not wiped from it.
void Cow::MoveToPosition(Position& point) {
    if (auto* old = _currentPosition.Get(); old && old->CurrentCow() == this) old->ClearCow();
    _currentPosition = Engine::Ref<Position>(point);
    point.SetCowInPosition(*this);
    GameObject().SetParent(&point.GameObject());
    // With both anchors at the parent's middle, the anchored position (0, 0) is the centre of the
    // point. A glide still running is killed first, so that two tweens don't pull the cow to
    // different places.
    if (auto* rect = dynamic_cast<Engine::RectTransform*>(&GameObject().GetTransform())) {
        rect->SetAnchorMin({0.5f, 0.5f});
        rect->SetAnchorMax({0.5f, 0.5f});
        _moveTween.Kill();
        _moveTween = Engine::Tweening::AnchorPos(*rect, Engine::Vector2{0, 0}, MOVE_DURATION);
    }
}

// The flag lets the removal run once and keeps IsMoving true until the object is gone. The
// animator is switched off, which also makes Update return early. Without a canvas group there is
// no fade to wait for, so the object is destroyed at once.
void Cow::Destroy() {
    if (_removing) return;
    _removing = true;
    if (auto* animator = _animator.Get()) animator->SetEnabled(false);
    Engine::Tweening::Scale(GameObject().GetTransform(), 1.3f, SHOT_DURATION);
    auto* group = _canvasGroup.Get();
    if (!group) {
        Engine::Destroy(GameObject());
        return;
    }
    Engine::Tweening::Fade(*group, 0, SHOT_DURATION).OnComplete([this] { Engine::Destroy(GameObject()); });
}

bool Cow::IsMine() const {
    return _userId == SaveManager::Get<std::string>("user_id");
}

} // namespace Games::Morabaraba
