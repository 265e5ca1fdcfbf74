/*
 * Turns one line of text into a Command or a ParseError, and splits "@Table/KEY" texts into their
 * two names. ParseCommand trims the line, cuts off the verb and passes the trimmed rest to that
 * verb's parser or to one of two lambdas. Only the form is checked here: whether a target or a
 * table entry exists is left to whoever runs the command. The helpers pass views into the caller's
 * line, and the results copy what they keep.
 */
#include "app/Commands.h"

#include <charconv>
#include <cmath>

namespace App {
namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

// Splits off the first word; `rest` gets what follows it, trimmed.
std::string_view FirstWord(std::string_view s, std::string_view& rest) {
    size_t end = 0;
    while (end < s.size() && !IsSpace(s[end]))
        ++end;
    rest = Trim(s.substr(end));
    return s.substr(0, end);
}

// A whole argument written in double quotes loses them.
std::string Unquote(std::string_view s) {
    // A further quote inside means the outer two are not a pair, so "a" or "b" stays as written.
    // The size check keeps a lone quote from counting as both ends.
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"' && s.substr(1, s.size() - 2).find('"') == s.npos)
        return std::string(s.substr(1, s.size() - 2));
    return std::string(s);
}

std::string Quote(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

ParseError Error(std::string message) {
    return ParseError{std::move(message)};
}

std::variant<Command, ParseError> ParseWait(std::string_view args) {
    if (args.empty()) return Error("wait needs a number of seconds");
    double seconds = 0;
    auto [end, ec] = std::from_chars(args.data(), args.data() + args.size(), seconds);
    // The number must fill the whole argument, so "5s" is refused. from_chars also reads "inf" and
    // "nan", which isfinite turns away; 0 is allowed.
    if (ec != std::errc() || end != args.data() + args.size() || !std::isfinite(seconds) || seconds < 0)
        return Error("wait needs a number of seconds, not " + Quote(args));
    Command c;
    c.kind = Command::Kind::Wait;
    c.seconds = seconds;
    return c;
}

std::variant<Command, ParseError> ParseType(std::string_view args) {
    std::string_view target;
    std::string_view text;
    if (!args.empty() && args.front() == '"') {
        // The search starts after the opening quote. From "Main Panel/Name" Bob, with the target
        // quoted, come the target Main Panel/Name and the text Bob.
        const size_t close = args.find('"', 1);
        if (close == args.npos) return Error("type: the target's closing quote is missing");
        target = args.substr(1, close - 1);
        text = Trim(args.substr(close + 1));
    } else {
        target = FirstWord(args, text);
    }
    if (target.empty() || text.empty()) return Error("type needs a target and a text: type PATH TEXT");
    Command c;
    c.kind = Command::Kind::Type;
    c.target = std::string(target);
    c.text = Unquote(text);
    // A text of two quotes passes the check above and becomes empty only in Unquote.
    if (c.text.empty()) return Error("type needs a text to type");
    return c;
}

std::variant<Command, ParseError> ParseToggle(std::string_view args) {
    // Splitting at the last blank lets the target hold spaces without quotes: "Music Row on" gives
    // Music Row and on. The arguments arrive trimmed, so the state after the blank is not empty.
    const size_t lastSpace = args.find_last_of(" \t");
    if (lastSpace == args.npos) return Error("toggle needs a target and on or off: toggle PATH on|off");
    const std::string_view state = args.substr(lastSpace + 1);
    const std::string target = Unquote(Trim(args.substr(0, lastSpace)));
    if (state != "on" && state != "off")
        return Error("toggle needs on or off at the end, not " + Quote(state));
    if (target.empty()) return Error("toggle needs a target");
    Command c;
    c.kind = Command::Kind::Toggle;
    c.target = target;
    c.on = state == "on";
    return c;
}

std::variant<Command, ParseError> ParseExpect(std::string_view args) {
    std::string_view value;
    const std::string_view what = FirstWord(args, value);
    Command c;
    if (what == "scene")
        c.kind = Command::Kind::ExpectScene;
    else if (what == "text")
        c.kind = Command::Kind::ExpectText;
    else if (what == "no-text")
        c.kind = Command::Kind::ExpectNoText;
    else if (what.empty())
        return Error("expect needs scene NAME, text TEXT or no-text TEXT");
    else
        return Error("unknown expectation " + Quote(what) + " (expect scene, text or no-text)");
    if (value.empty()) return Error("expect " + std::string(what) + " needs a value");
    // Unlike the text of type, the value keeps its quotes, which then count as part of what is
    // expected.
    c.text = std::string(value);
    return c;
}

} // namespace

std::variant<Command, ParseError> ParseCommand(std::string_view line) {
    line = Trim(line);
    // These lines are a command of kind None and no error, so a script can keep one command for
    // each line.
    if (line.empty() || line.front() == '#') return Command{};
    std::string_view args;
    const std::string_view verb = FirstWord(line, args);
    auto noArguments = [&](Command::Kind kind) -> std::variant<Command, ParseError> {
        if (!args.empty()) return Error(std::string(verb) + " takes no arguments");
        Command c;
        c.kind = kind;
        return c;
    };
    // the whole rest of the line is the target
    auto targetOnly = [&](Command::Kind kind) -> std::variant<Command, ParseError> {
        Command c;
        c.kind = kind;
        c.target = Unquote(args);
        const std::string name(verb);
        if (c.target.empty()) return Error(name + " needs a target: " + name + " PATH");
        return c;
    };
    if (verb == "tap") return targetOnly(Command::Kind::Tap);
    if (verb == "type") return ParseType(args);
    if (verb == "clear") return targetOnly(Command::Kind::Clear);
    if (verb == "toggle") return ParseToggle(args);
    if (verb == "wait") return ParseWait(args);
    if (verb == "expect") return ParseExpect(args);
    if (verb == "back") return noArguments(Command::Kind::Back);
    if (verb == "show") return noArguments(Command::Kind::Show);
    if (verb == "quit") return noArguments(Command::Kind::Quit);
    if (verb == "screenshot") {
        // Checked here so that the message asks for a file. A quoted empty name gets past this and
        // is refused in targetOnly.
        if (args.empty()) return Error("screenshot needs a file: screenshot FILE.png");
        return targetOnly(Command::Kind::Screenshot);
    }
    return Error("unknown command " + Quote(verb));
}

std::optional<TableKey> ParseTableKey(std::string_view text) {
    // The shortest key, such as "@T/K", has four characters.
    if (text.size() < 4 || text.front() != '@') return std::nullopt;
    const size_t slash = text.find('/');
    // A slash at 1 leaves no table name, and one at the end leaves no key. In "@Menu/PLAY" the
    // slash is at 5, so the table is the four characters from 1 and the key starts at 6.
    if (slash == text.npos || slash == 1 || slash + 1 == text.size()) return std::nullopt;
    for (char c : text)
        if (IsSpace(c)) return std::nullopt;
    const std::string_view key = text.substr(slash + 1);
    if (key.find('/') != key.npos) return std::nullopt;
    return TableKey{std::string(text.substr(1, slash - 1)), std::string(key)};
}

} // namespace App
