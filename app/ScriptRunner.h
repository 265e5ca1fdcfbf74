#pragma once
#include "app/Commands.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace App {

// How commands reach the frame loop and the person.
struct Host {
    // Runs one frame; under a virtual clock it also moves the clock on by one frame. False when the run is
    // over (the app quit, or the time limit was reached) and no frame ran.
    std::function<bool()> step;
    // Called before a step with the clock time (ns) by which it has to return even when nothing happens,
    // for a frame loop that sleeps while idle; may be empty.
    std::function<void(int64_t)> wakeBy;
    // Where `show` writes the screen.
    std::function<void(const std::string&)> print;
    // Right-to-left texts in the order they are drawn (a terminal), else in logical order.
    bool visualOrder = false;
    // How long an expectation may take to come true, in seconds of clock time.
    double expectTimeout = 10;
    // Saves the window's picture as PNG: an error text, or empty. Unset without a window.
    std::function<std::string(const std::string&)> screenshot;
};

struct Outcome {
    enum class Status {
        Done,
        Quit,    // the command was `quit`
        Failed,  // the target did not resolve, the action was refused, or the expectation did not hold
        Stopped, // the run ended while the command was under way
    };
    Status status = Status::Done;
    std::string message; // Failed and Stopped: what happened
};

// A text of a command: "@Table/KEY" is that entry's shown text in the selected locale (markup removed);
// any other text is itself. An entry that does not exist is an error.
struct ResolvedText {
    std::string text;
    std::string error;
};
ResolvedText ResolveText(std::string_view text);

// A target of a command: an object path, a name unique among the visible objects, a button's or toggle's
// shown text, or "@Table/KEY" for such a text.
struct ResolvedTarget {
    Engine::Ref<Engine::SceneObject> object;
    std::string error;
};
ResolvedTarget ResolveTarget(std::string_view target);

// Runs commands against the engine, stepping frames through the host. Actions are queued through UiInput
// and the back key through Input; each command returns once the frame that handled it has run.
class CommandRunner {
public:
    explicit CommandRunner(Host host) : _host(std::move(host)) {}
    Outcome Run(const Command& command);
    const Host& GetHost() const { return _host; }

private:
    Outcome Wait(double seconds);
    Outcome Expect(const Command& command);
    Host _host;
};

struct ScriptResult {
    int exitCode = 0;    // 0 when the script reached its end or `quit`
    std::string message; // on failure: "FILE:LINE: what failed", then what was shown
};

// Runs the lines of a script, one command each (blank lines and "#" comments skipped). Every line is read
// before any runs, so a line that is no command fails the script at once. The script fails at the first
// command that fails, and when the run ends before the script does.
ScriptResult RunScript(const std::vector<std::string>& lines, const std::string& fileName, Host host);

// The lines of a file, or nothing when it cannot be read.
std::optional<std::vector<std::string>> ReadLines(const std::string& path);

} // namespace App
