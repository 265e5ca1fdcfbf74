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
    //  - real clock: the frame, then idle until the next one is due, handling I/O completions meanwhile.
    //    While the engine has no frame work (EngineLoop::IdleSeconds) for two frames running, it sleeps
    //    instead until the next due timer, completion, watched input, timed routine wait, WakeBy time or
    //    the run's end; the frame after that still comes on the 1 / frame rate grid of the frames before;
    //  - virtual clock, fast: the frame, a pause of about a millisecond for I/O completions to arrive, then
    //    the clock moves on by one frame;
    //  - virtual clock, paced: the same, idling for a frame's length of real time instead of the short pause.
    // paced also marks the steps between commands at a terminal: they watch the input (WatchInput) and
    // return once it is readable.
    bool Step(bool paced = false);
    bool Finished() const;
    // The next step returns by this clock time (ns) even when nothing happens.
    void WakeBy(int64_t clockNs);
    // The descriptor that paced steps watch while asleep.
    void WatchInput(int fd) { _inputFd = fd; }
    // A descriptor that every step on the real clock watches while asleep (a window's display
    // connection); -1 stops watching the one before, which must be done before it is closed.
    void WatchEvents(int fd);
    ~FrameStepper();
    FrameStepper(const FrameStepper&) = delete;
    FrameStepper& operator=(const FrameStepper&) = delete;

private:
    void IdleUntilReal(int64_t frameStartNs, int64_t frameNs, bool watchInput);
    int64_t _startNs;
    std::optional<int64_t> _limitNs;
    std::optional<int64_t> _wakeByNs;
    int _inputFd = -1;
    int _eventsFd = -1;
    int _quietFrames = 0;
};

} // namespace App
