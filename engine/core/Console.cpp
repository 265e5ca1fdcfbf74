/*
 * Sends each log line to an output stream, to a list in memory, or to both. Info, Warning and
 * Error all pass through Write, which escapes the text for the stream but captures it unchanged.
 * One mutex guards the stream, the capture flags and the list, so lines from several threads do
 * not mix and the output can be switched while others log.
 */
#include "engine/core/Console.h"
#include "engine/core/Object.h"
#include "engine/text/Utf8.h"

#include <cstdio>
#include <memory>
#include <mutex>

namespace Engine {
namespace {
struct ConsoleState {
    std::mutex mutex;
    FILE* out = stderr;
    // True only for a stream opened by UseFile; it keeps stderr from being closed when the output
    // changes.
    bool ownsFile = false;
    bool capturing = false;
    bool echo = true;
    std::vector<LogEntry> captured;
};
ConsoleState& State() {
    static ConsoleState s;
    return s;
}
// Text that the escaping of controls leaves as it is.
bool IsPrintableAscii(std::string_view text) {
    // Bytes above 0x7E fail whether char is signed or not: as negative values they are below 0x20,
    // otherwise above 0x7E. UTF-8 text therefore takes the escaping path.
    for (const char c : text)
        if (c < 0x20 || c > 0x7E) return false;
    return true;
}
const char* Label(LogChannel c) {
    switch (c) {
    case LogChannel::Info:
        return "INFO";
    case LogChannel::Warning:
        return "WARN";
    case LogChannel::Error:
        return "ERROR";
    }
    return "INFO";
}
} // namespace

void Console::Info(std::string_view message, const Object* context) {
    Write(LogChannel::Info, message, context);
}
void Console::Warning(std::string_view message, const Object* context) {
    Write(LogChannel::Warning, message, context);
}
void Console::Error(std::string_view message, const Object* context) {
    Write(LogChannel::Error, message, context);
}

void Console::Write(LogChannel channel, std::string_view message, const Object* context) {
    // The name is fetched before the lock is taken, so the object's code does not run while the
    // mutex is held.
    std::string ctx = context ? context->DebugName() : std::string();
    // What the line carries from outside cannot act on the terminal or forge a line: controls are written
    // out, and the only line end is the one after the entry. Printable ASCII is written as it is.
    std::string escaped;
    // The view points at the message or at escaped, which is declared outside the branch so that
    // it lives until the line is printed. Plain text is not copied.
    std::string_view shown = message;
    if (!IsPrintableAscii(message)) {
        escaped = Text::Utf8::EscapeControls(message);
        shown = escaped;
    }
    const std::string shownCtx = IsPrintableAscii(ctx) ? ctx : Text::Utf8::EscapeControls(ctx);
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Tests see the original message and context, not the escaped forms.
    if (s.capturing) s.captured.push_back({channel, std::string(message), ctx});
    // Capturing without echo is the one state in which nothing is written.
    if (!s.capturing || s.echo) {
        if (ctx.empty())
            std::fprintf(s.out, "[%s] %.*s\n", Label(channel), static_cast<int>(shown.size()), shown.data());
        else
            std::fprintf(s.out, "[%s] %.*s (%s)\n", Label(channel), static_cast<int>(shown.size()),
                         shown.data(), shownCtx.c_str());
        // Flushing after each entry keeps the log complete up to the last line if the process
        // dies.
        std::fflush(s.out);
    }
}

void Console::UseStderr() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.ownsFile) std::fclose(s.out);
    s.out = stderr;
    s.ownsFile = false;
}

bool Console::UseFile(const std::string& path) {
    // The new file is opened before anything is changed, so a failure leaves the current output in
    // use.
    FILE* f = std::fopen(path.c_str(), "a");
    if (!f) return false;
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.ownsFile) std::fclose(s.out);
    s.out = f;
    s.ownsFile = true;
    return true;
}

void Console::StartCapture(bool echo) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.capturing = true;
    s.echo = echo;
    // Each capture starts empty, while StopCapture keeps the entries so that they can still be
    // examined afterwards.
    s.captured.clear();
}
void Console::StopCapture() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.capturing = false;
    s.echo = true;
}
std::vector<LogEntry> Console::Captured() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Returns a copy made under the lock, which later logging cannot alter.
    return s.captured;
}
bool Console::CapturedContains(std::string_view text) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    for (auto& e : s.captured)
        if (e.message.find(text) != std::string::npos) return true;
    return false;
}
void Console::ClearCaptured() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.captured.clear();
}

} // namespace Engine
