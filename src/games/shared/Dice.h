#pragma once
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "games/shared/IDicable.h"

#include <string>
#include <vector>

namespace Games::Shared {

// The on-screen die of the dice games. It never draws a number: a click asks its owner for a roll, the
// number arrives through OnDiceRolled, and after the spin the die shows that face and hands the number
// back to its owner.
class Dice : public Engine::Behaviour {
public:
    struct Face {
        int Number = 0;
        std::string Image; // sprite name
    };

    // Editor data.
    Engine::Ref<Engine::Ui::Image> baseImage;
    std::vector<Face> faces;
    float rotateTimeDuration = 3;
    Engine::Ref<Engine::Ui::Animator> animator; // booleans "IsWaiting" and "IsRolling"
    Engine::Ref<Engine::Audio::AudioSource> rollingSFX;
    Engine::Ref<Engine::Ui::Text> errorText;

    // Keeps the owner (a component of the scene) and wires the die's own button to RollDice.
    void RegisterController(Interfaces::IDicable& owner);
    void SetAsRollable();
    void SetAsNotRollable();
    // The click: asks the owner while waiting, shows the error while idle, nothing while spinning.
    void RollDice();
    // Spins for rotateTimeDuration seconds, then shows the number's face and tells the owner.
    void OnDiceRolled(int number);
    // Shows the out-of-turn message for 2 s, then fades it out over 0.5 s.
    void ShowError();

    const Face& CurrentFace() const { return _currentFace; }
    bool IsWaitingToRoll() const { return _isWaitingToRoll; }
    bool IsRolling() const { return _isRolling; }

private:
    Interfaces::IDicable* Owner() const;
    void SetWaiting(bool waiting);
    void SetRolling(bool rolling);
    void FinishRoll(int number);

    Engine::Ref<Engine::Ui::Button> _btn;
    Engine::Ui::ListenerToken _clickListener;
    // the owner, used only while its scene object is alive
    Engine::Ref<Engine::Object> _dicableObject;
    Interfaces::IDicable* _dicable = nullptr;
    Face _currentFace;
    bool _isWaitingToRoll = false;
    bool _isRolling = false;
};

} // namespace Games::Shared
