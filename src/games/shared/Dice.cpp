/*
 * Runs the die as two flags, waiting and rolling, each mirrored to the animator by its setter. A
 * click that the owner accepts swaps waiting for rolling, and the die then spins until
 * OnDiceRolled brings a number and its timer ends in FinishRoll. The owner must be registered
 * first, since without one a click on a waiting die does nothing.
 */
#include "games/shared/Dice.h"
#include "engine/tween/Tweening.h"
#include "foundation/AudioManager.h"
#include "foundation/Log.h"

#include <stdexcept>

namespace Games::Shared {

namespace {
constexpr float ERROR_SHOWN_SECONDS = 2;
constexpr float ERROR_FADE_SECONDS = 0.5f;

} // namespace

void Dice::RegisterController(Interfaces::IDicable& owner) {
    // The interface has no link to the engine's object type, so the cast finds out at run time
    // whether the owner is one. A failure throws before any field has changed.
    auto* object = dynamic_cast<Engine::Object*>(&owner);
    if (!object)
        throw std::invalid_argument("Dice:: RegisterController:: the owner must be a scene component");
    _dicableObject = Engine::Ref<Engine::Object>(object);
    _dicable = &owner;

    // Drops the listener of an earlier registration; otherwise registering twice would make one
    // click call RollDice twice.
    if (auto* old = _btn.Get()) old->OnClick().RemoveListener(_clickListener);
    _btn = GetComponent<Engine::Ui::Button>();
    if (auto* btn = _btn.Get())
        _clickListener = btn->OnClick().AddListener(*this, [this] { RollDice(); });
    else
        Logger::Log::Warning("Dice:: RegisterController:: the die has no button of its own");

    if (auto* sfx = rollingSFX.Get(); sfx && AudioManager::HasInstance())
        sfx->SetVolume(AudioManager::Instance().GetSFXVolume());
    if (auto* text = errorText.Get()) {
        Engine::Tweening::KillTarget(*text);
        text->SetAlpha(0);
    }
}

// The raw interface pointer cannot tell that its component is gone, so the engine reference is
// tested before it is handed out.
Interfaces::IDicable* Dice::Owner() const {
    return _dicableObject ? _dicable : nullptr;
}

void Dice::SetWaiting(bool waiting) {
    _isWaitingToRoll = waiting;
    if (auto* a = animator.Get()) a->SetBool("IsWaiting", waiting);
}

void Dice::SetRolling(bool rolling) {
    _isRolling = rolling;
    if (auto* a = animator.Get()) a->SetBool("IsRolling", rolling);
}

void Dice::SetAsRollable() {
    SetWaiting(true);
}

void Dice::SetAsNotRollable() {
    SetWaiting(false);
}

void Dice::RollDice() {
    if (_isWaitingToRoll) {
        auto* owner = Owner();
        // A refusal returns before either flag changes, so the player can click again.
        if (!owner || !owner->RollDice()) return;
        SetWaiting(false);
        SetRolling(true);
        if (auto* sfx = rollingSFX.Get()) sfx->Play();
        return;
    }
    if (!_isRolling) ShowError();
}

void Dice::ShowError() {
    auto* text = errorText.Get();
    if (!text) return;
    // Ends a fade still running from an earlier click, which would otherwise dim the message just
    // shown.
    Engine::Tweening::KillTarget(*text);
    text->SetAlpha(1);
    Engine::Tweening::Fade(*text, 0, ERROR_FADE_SECONDS).SetDelay(ERROR_SHOWN_SECONDS);
}

void Dice::OnDiceRolled(int number) {
    // Set here as well, because a number can arrive without a click on this die; after an accepted
    // click it is already true.
    SetRolling(true);
    // the tween only times the spin; it dies with the die
    Engine::Tweening::Float(*this, 0, 1, rotateTimeDuration).OnComplete([this, number] {
        FinishRoll(number);
    });
}

void Dice::FinishRoll(int number) {
    SetRolling(false);
    const Face* face = nullptr;
    for (const auto& f : faces)
        if (f.Number == number) {
            face = &f;
            break;
        }
    // With no matching face the old one stays on show, but the owner still gets the number. If two
    // faces share a number, the first in the list wins.
    if (face) {
        _currentFace = *face;
        if (auto* image = baseImage.Get()) image->SetSprite(face->Image);
    } else {
        Logger::Log::Warning("Dice:: OnDiceRolled:: there is no face for the number " +
                             std::to_string(number));
    }
    if (auto* owner = Owner()) owner->OnRollDiceFinish(number);
    if (auto* sfx = rollingSFX.Get()) sfx->Stop();
}

} // namespace Games::Shared
