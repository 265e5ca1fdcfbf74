#pragma once

namespace Games::Shared::Interfaces {

// The owner of the on-screen die: it asks for rolls and receives the number the die stopped on.
class IDicable {
public:
    virtual ~IDicable() = default;
    // Asks for a roll; false when the request is refused (the die keeps waiting).
    virtual bool RollDice() = 0;
    virtual void OnRollDiceFinish(int number) = 0;
};

} // namespace Games::Shared::Interfaces
