#pragma once
#include "app/ScriptRunner.h"
#include "engine/core/ScreenChanges.h"
#include "engine/core/Task.h"

#include <deque>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

namespace App {

// Lines typed at the prompt, read without blocking the frame loop.
class LineReader {
public:
    // Reads from fd, which stays the caller's. An input that is closed or /dev/null is not attached: it
    // gives no lines and never ends.
    explicit LineReader(int fd);
    // Takes in what can be read now; never blocks.
    void Poll();
    // The next whole line (a last line without a newline counts once the input ended).
    std::optional<std::string> NextLine();
    // The input ended and every line was taken.
    bool Ended() const { return _eof && _lines.empty(); }
    bool Attached() const { return _attached; }

private:
    void TakeLines();
    int _fd;
    bool _attached = false;
    bool _eof = false;
    std::string _buffer;
    std::deque<std::string> _lines;
};

// Shows the screen on a terminal (or any stream): after a frame in which what is visible changed, the
// scene, the open popups and panels, and every visible widget with its short path. Nothing is described
// while no widget reports a change; while changes come frame after frame, a few screens a second.
class TerminalPresenter {
public:
    TerminalPresenter(std::ostream& out, bool visualOrder, bool prompt)
        : _out(out), _visualOrder(visualOrder), _prompt(prompt) {}
    // The presenter phase of a frame.
    void OnFrame();
    // A screen asked for, or a note; then the prompt.
    void Print(const std::string& text);
    void Prompt();
    bool VisualOrder() const { return _visualOrder; }

private:
    std::ostream& _out;
    bool _visualOrder;
    bool _prompt;
    static constexpr double SCREENS_PER_SECOND = 4;
    static constexpr double BURST = 8;

    Engine::ScreenWatch _changes;      // what the screen lists changed since it was last described
    std::optional<std::string> _shown; // the screen printed last
    double _credit = BURST;            // screens that may be printed now
    int64_t _lastRefillNs = -1;        // clock time at which the credit was last topped up
    Engine::Task<> _wake;              // the wake-up for a screen held back
    int64_t _wakeAtNs = -1;
};

// The terminal's loop: between frames it runs the commands that were typed, until `quit`, the end of the
// input, or the end of the run. idleStep runs a frame while no command is under way (false: the run is
// over). A command that fails is reported and the loop goes on.
void RunTerminal(LineReader& input, TerminalPresenter& presenter, CommandRunner& runner,
                 const std::function<bool()>& idleStep);

} // namespace App
