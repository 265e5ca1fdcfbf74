#pragma once
#include <cstdint>
#include <optional>

namespace App {

// Runs the program's frames one at a time, for the presenters, on the clock the engine was given.
class FrameStepper {
public:
    // The run is over when the app quits or, with a limit, once that many seconds of the clock have passed
    // since this was made.
    explicit FrameStepper(std::optional<double> limitSeconds);

    // One frame; false (and no frame) once the run is over.
    //  - real clock: the frame, then idle until the next one is due, handling I/O completions meanwhile;
    //  - virtual clock, fast: the frame, a pause of about a millisecond for I/O completions to arrive, then
    //    the clock moves on by one frame;
    //  - virtual clock, paced: the same, idling for a frame's length of real time instead of the short pause.
    bool Step(bool paced = false);
    bool Finished() const;

private:
    void IdleUntilReal(int64_t nextFrameNs);
    int64_t _startNs;
    std::optional<int64_t> _limitNs;
};

} // namespace App
