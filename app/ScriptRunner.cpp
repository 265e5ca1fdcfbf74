/*
 * Carries out parsed commands on the running UI and plays whole scripts. RunScript parses the
 * lines first, then gives the commands one by one to CommandRunner::Run, which returns an Outcome.
 * Commands that need time call the host's step until they are done, and a false from step ends
 * them as Stopped. Texts and targets in "@Table/KEY" form are replaced when the command runs, not
 * when it is parsed.
 */
#include "app/ScriptRunner.h"
#include "app/Screen.h"
#include "engine/assets/Assets.h"
#include "engine/core/Clock.h"
#include "engine/core/Input.h"
#include "engine/core/ScreenChanges.h"
#include "engine/core/Scenes.h"
#include "engine/localization/Localization.h"
#include "engine/ui/RichText.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/UiTree.h"

#include <cmath>
#include <cstdio>
#include <fstream>

namespace App {
namespace {

using Status = Outcome::Status;

std::string Quote(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

Outcome Failed(std::string message) {
    return {Status::Failed, std::move(message)};
}

Outcome Stopped() {
    return {Status::Stopped, "the run ended (the app quit or the time limit was reached)"};
}

bool HasEntry(const TableKey& key) {
    // Looks in the table's own file, so that ResolveText can report an unknown key as an error
    // before it asks for the string.
    const std::string path = "strings/" + key.table + ".json";
    try {
        if (!Engine::Resources::Assets::Exists(path)) return false;
        const auto table = Engine::Resources::Assets::ReadJson(path);
        return table.is_object() && table.contains(key.key);
    } catch (const std::exception&) {
        return false; // a bad table name or an unreadable table
    }
}

double SecondsSince(int64_t startNs) {
    return static_cast<double>(Engine::Clock::MonotonicNs() - startNs) / 1e9;
}

std::string FormatSeconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", s);
    return buf;
}

// The argument as written, and what it stands for when it is a key.
std::string Named(std::string_view written, const std::string& resolved) {
    // Plain text comes out just quoted; a key keeps both forms, as in @Menu/PLAY ("Play").
    if (written == resolved) return Quote(written);
    return std::string(written) + " (" + Quote(resolved) + ")";
}

} // namespace

// Callers must test error, not text: any text that is not a key comes back unchanged with an empty
// error.
ResolvedText ResolveText(std::string_view text) {
    const auto key = ParseTableKey(text);
    if (!key) return {std::string(text), {}};
    if (!HasEntry(*key)) return {{}, "the string table " + key->table + " has no entry " + key->key};
    // Markup is removed because the visible texts it is compared with have none either.
    return {Engine::Ui::RichText::Strip(Engine::L10n::Localization::GetString(key->table, key->key)), {}};
}

ResolvedTarget ResolveTarget(std::string_view target) {
    const ResolvedText text = ResolveText(target);
    if (!text.error.empty()) return {{}, text.error};
    auto found = Engine::Ui::UiTree::Resolve(text.text);
    if (!found) {
        std::string error = found.error;
        // When a key was replaced, the message also gives the target as the script wrote it.
        if (text.text != target) error += " (" + std::string(target) + ")";
        return {{}, error};
    }
    return {found.object, {}};
}

Outcome CommandRunner::Run(const Command& c) {
    using Kind = Command::Kind;
    using Engine::Ui::UiInput;
    switch (c.kind) {
    case Kind::None:
        return {};
    case Kind::Tap:
    case Kind::Type:
    case Kind::Clear:
    case Kind::Toggle: {
        // Looked up once, without waiting: a target that is not there yet fails the command at
        // once, so a script should first expect something that shows it has arrived.
        const ResolvedTarget target = ResolveTarget(c.target);
        if (!target.object) return Failed(target.error);
        Engine::Ui::UiAction action;
        if (c.kind == Kind::Tap) {
            action = UiInput::Click(target.object);
        } else if (c.kind == Kind::Toggle) {
            action = UiInput::SetToggle(target.object, c.on);
        } else if (c.kind == Kind::Clear) {
            action = UiInput::Clear(target.object);
        } else {
            // Resolved before anything is handed to UiInput, so a bad key fails without starting
            // the action.
            const ResolvedText text = ResolveText(c.text);
            if (!text.error.empty()) return Failed(text.error);
            action = UiInput::Type(target.object, text.text);
        }
        // The action is handled in the UI phase of the next frame.
        while (!action.IsDone())
            if (!_host.step()) return Stopped();
        if (!action.Succeeded()) return Failed(action.Error());
        return {};
    }
    case Kind::Back:
        // The key is only queued, so one frame must run for it to be handled. The command succeeds
        // whatever the key does.
        Engine::Input::QueueKeyDown(Engine::Key::Escape);
        if (!_host.step()) return Stopped();
        return {};
    case Kind::Wait:
        return Wait(c.seconds);
    case Kind::Show:
        if (_host.print) _host.print(Screen::Describe(_host.visualOrder));
        return {};
    case Kind::Quit:
        // Only reports the wish to quit; ending the run is up to the caller.
        return {Status::Quit, {}};
    case Kind::Screenshot: {
        if (!_host.screenshot) return Failed("screenshot needs the window (--window)");
        // The host returns an empty string for success and otherwise the reason.
        std::string error = _host.screenshot(c.target);
        if (!error.empty()) return Failed(error);
        return {};
    }
    case Kind::ExpectScene:
    case Kind::ExpectText:
    case Kind::ExpectNoText:
        return Expect(c);
    }
    return {};
}

Outcome CommandRunner::Wait(double seconds) {
    const int64_t start = Engine::Clock::MonotonicNs();
    // The wait counts clock time, not frames. For 0.5 s the span is 500000000 ns; if each step
    // moves the clock by 16666666 ns, it takes 31 steps, as 30 reach only 499999980. A wait of 0
    // runs no step.
    const auto span = static_cast<int64_t>(std::llround(seconds * 1e9));
    while (Engine::Clock::MonotonicNs() - start < span) {
        // Told again before each step because FrameStepper forgets its wake time after every one;
        // without it a sleeping step could run past the end.
        if (_host.wakeBy) _host.wakeBy(start + span);
        if (!_host.step()) return Stopped();
    }
    return {};
}

Outcome CommandRunner::Expect(const Command& c) {
    using Kind = Command::Kind;
    std::string wanted = c.text;
    // Scene names are compared as written; only texts may be keys.
    if (c.kind != Kind::ExpectScene) {
        const ResolvedText text = ResolveText(c.text);
        if (!text.error.empty()) return Failed(text.error);
        wanted = text.text;
    }
    // Why the expectation does not hold now; empty when it does.
    auto check = [&]() -> std::string {
        if (c.kind == Kind::ExpectScene) {
            const std::string& scene = Engine::Scenes::Active().Name();
            return scene == wanted ? std::string() : "the scene is " + Quote(scene);
        }
        // A scene must match exactly, but a text need only contain what is wanted. The first such
        // text settles both kinds: it fulfils text and breaks no-text.
        for (const std::string& shown : Screen::VisibleTexts())
            if (shown.find(wanted) != std::string::npos)
                return c.kind == Kind::ExpectText ? std::string() : Quote(shown) + " is shown";
        return c.kind == Kind::ExpectText ? "no visible text contains " + Named(c.text, wanted)
                                          : std::string();
    };
    const int64_t start = Engine::Clock::MonotonicNs();
    // What the check reads changes only with the screen's content, so it is read again only then.
    Engine::ScreenWatch changes;
    std::string why;
    for (;;) {
        // An empty why counts as success, so the first TakeChange has to report a change for the
        // check to run at all.
        if (changes.TakeChange()) why = check();
        // Passes at the first moment the expectation holds, so no-text does not watch for the text
        // to appear later. Coming before the time check, it also lets a change seen at the
        // deadline still count.
        if (why.empty()) return {};
        if (SecondsSince(start) >= _host.expectTimeout)
            return Failed(why + " (waited " + FormatSeconds(_host.expectTimeout) + " s)");
        // Rounded up so that the wake time does not fall just short of the timeout.
        if (_host.wakeBy) _host.wakeBy(start + static_cast<int64_t>(std::ceil(_host.expectTimeout * 1e9)));
        if (!_host.step()) return {Status::Stopped, why + "; " + Stopped().message};
    }
}

ScriptResult RunScript(const std::vector<std::string>& lines, const std::string& fileName, Host host) {
    auto at = [&](size_t index) { return fileName + ":" + std::to_string(index + 1) + ": "; };
    std::vector<Command> commands;
    commands.reserve(lines.size());
    // Parsing everything first means a mistake in the last line is reported before any command
    // runs. Blank lines and comments are stored too, which keeps commands[i] and lines[i] in step
    // for the messages.
    for (size_t i = 0; i < lines.size(); ++i) {
        auto parsed = ParseCommand(lines[i]);
        if (auto* error = std::get_if<ParseError>(&parsed)) return {1, at(i) + error->message};
        commands.push_back(std::get<Command>(parsed));
    }
    CommandRunner runner(std::move(host));
    for (size_t i = 0; i < commands.size(); ++i) {
        if (commands[i].kind == Command::Kind::None) continue;
        const Outcome outcome = runner.Run(commands[i]);
        switch (outcome.status) {
        case Status::Done:
            continue;
        case Status::Quit:
            // Quitting is a success, and the commands after it are not run.
            return {0, {}};
        case Status::Failed:
        case Status::Stopped: {
            std::string line = lines[i];
            // Blank lines were skipped above, so both searches find a character. The cut takes off
            // the indentation and the carriage return that ReadLines leaves on lines ending in CR
            // LF.
            const size_t first = line.find_first_not_of(" \t");
            const size_t last = line.find_last_not_of(" \t\r\n");
            line = line.substr(first, last - first + 1);
            return {1, at(i) + line + ": " + outcome.message + "\nshown:\n" +
                           Screen::Describe(runner.GetHost().visualOrder)};
        }
        }
    }
    return {0, {}};
}

std::optional<std::vector<std::string>> ReadLines(const std::string& path) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    // Reaching the end of the file also stops getline, so only bad() tells a read error apart. An
    // empty file gives an empty list, not nullopt.
    if (in.bad()) return std::nullopt;
    return lines;
}

} // namespace App
