/*
 * Connects a terminal to the running program: typed bytes become lines, lines become commands, and
 * changed screens are written back. RunTerminal takes in input between frames, runs the queued
 * lines in order, then steps an idle frame. LineReader keeps unfinished text in a buffer and
 * finished lines in a queue, so a partial line waits for its newline. TerminalPresenter limits
 * screens with a credit that time refills; Print bypasses that limit.
 */
#include "app/TerminalPresenter.h"
#include "app/Screen.h"
#include "engine/core/Clock.h"
#include "engine/text/Utf8.h"

#include <algorithm>
#include <cmath>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace App {
namespace {

// Compares device numbers rather than paths, so the null device is recognised under whatever name
// it was opened.
bool IsDevNull(int fd) {
    struct stat in {};
    struct stat null {};
    if (fstat(fd, &in) != 0 || !S_ISCHR(in.st_mode) || isatty(fd)) return false;
    return stat("/dev/null", &null) == 0 && in.st_rdev == null.st_rdev;
}

} // namespace

LineReader::LineReader(int fd) : _fd(fd) {
    // F_GETFD fails for a descriptor that is not open. While _attached is false Poll returns at
    // once, so _eof stays false and Ended never becomes true.
    _attached = fcntl(fd, F_GETFD) != -1 && !IsDevNull(fd);
}

void LineReader::Poll() {
    if (!_attached || _eof) return;
    // A bounded amount per call, so that a flood of input cannot hold up the frames.
    for (int reads = 0; reads < 16; ++reads) {
        pollfd p{_fd, POLLIN, 0};
        // The zero timeout makes poll return at once, and read follows only when something is
        // reported. With 16 rounds of 4096 bytes, one call takes in at most 65536 bytes.
        const int ready = poll(&p, 1, 0);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        if ((p.revents & POLLNVAL) != 0) {
            _eof = true;
            break;
        }
        char chunk[4096];
        const ssize_t n = read(_fd, chunk, sizeof chunk);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) break;
        if (n <= 0) {
            _eof = true;
            break;
        }
        _buffer.append(chunk, static_cast<size_t>(n));
    }
    // Runs after an early break too, since the end of the input may turn leftover text into a last
    // line.
    TakeLines();
}

void LineReader::TakeLines() {
    size_t start = 0;
    for (size_t nl; (nl = _buffer.find('\n', start)) != std::string::npos; start = nl + 1)
        _lines.push_back(_buffer.substr(start, nl - start));
    _buffer.erase(0, start);
    if (_eof && !_buffer.empty()) {
        // A moved-from string has an unspecified value, hence the clear that follows.
        _lines.push_back(std::move(_buffer));
        _buffer.clear();
    }
}

std::optional<std::string> LineReader::NextLine() {
    if (_lines.empty()) return std::nullopt;
    std::string line = std::move(_lines.front());
    _lines.pop_front();
    return line;
}

void TerminalPresenter::OnFrame() {
    if (!_changes.HasChange()) return;
    // Screens come at once while they are few; a run of changes (an animation, a count-up) is shown at
    // most SCREENS_PER_SECOND times a second, its last state always among them.
    const int64_t now = Engine::Clock::MonotonicNs();
    if (_lastRefillNs < 0) _lastRefillNs = now;
    // Half a second adds 2 screens of credit, up to BURST.
    if (now > _lastRefillNs) {
        _credit = std::min<double>(BURST, _credit + static_cast<double>(now - _lastRefillNs) *
                                              SCREENS_PER_SECOND / 1e9);
        _lastRefillNs = now;
    }
    if (_credit < 1) {
        // wake the frame loop when the next screen may be shown, should nothing else wake it
        if (_wakeAtNs <= now) {
            // With a credit of 0.25 the missing 0.75 takes 187.5 ms, rounded up to 188 so that the
            // wake-up does not come too early. The change is not taken on this path and stays
            // pending.
            const auto waitMs = static_cast<int64_t>(std::ceil((1 - _credit) * 1e3 / SCREENS_PER_SECOND));
            _wake = Engine::Tasks::Delay(waitMs);
            _wakeAtNs = now + waitMs * 1000000;
        }
        return;
    }
    _changes.TakeChange();
    std::string screen = Screen::Describe(_visualOrder);
    // A reported change can leave the text as it was; that costs no credit.
    if (_shown && *_shown == screen) return;
    _credit -= 1;
    _out << "\n" << screen;
    _shown = std::move(screen);
    Prompt();
}

void TerminalPresenter::Print(const std::string& text) {
    // line by line, the controls inside each line written out (an error may quote what came from outside)
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        _out << Engine::Text::Utf8::EscapeControls(std::string_view(text).substr(start, end - start)) << "\n";
        start = end + 1;
    }
    Prompt();
}

void TerminalPresenter::Prompt() {
    if (_prompt) _out << "> ";
    _out.flush();
}

void RunTerminal(LineReader& input, TerminalPresenter& presenter, CommandRunner& runner,
                 const std::function<bool()>& idleStep) {
    for (;;) {
        input.Poll();
        while (auto line = input.NextLine()) {
            auto parsed = ParseCommand(*line);
            if (auto* error = std::get_if<ParseError>(&parsed)) {
                presenter.Print("error: " + error->message);
                continue;
            }
            const Command& command = std::get<Command>(parsed);
            if (command.kind == Command::Kind::None) continue;
            const Outcome outcome = runner.Run(command);
            switch (outcome.status) {
            case Outcome::Status::Done:
                presenter.Prompt();
                break;
            case Outcome::Status::Failed:
                presenter.Print("error: " + outcome.message);
                break;
            case Outcome::Status::Quit:
            case Outcome::Status::Stopped:
                return;
            }
        }
        // Tested after the queue is drained, so lines that arrived together with the end of the
        // input still run.
        if (input.Ended()) return;
        if (!idleStep()) return;
    }
}

} // namespace App
