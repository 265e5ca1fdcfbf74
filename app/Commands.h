#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace App {

// One command of the terminal prompt or of a script.
struct Command {
    enum class Kind {
        None, // a blank line or a comment
        Tap,
        Type,
        Clear,
        Toggle,
        Back,
        Wait,
        Show,
        Quit,
        Screenshot, // the window's picture as PNG
        ExpectScene,
        ExpectText,
        ExpectNoText,
    };
    Kind kind = Kind::None;
    std::string target; // Tap, Type, Clear, Toggle; Screenshot: the file
    std::string text;   // Type: what is typed; ExpectScene: the scene; ExpectText, ExpectNoText: the text
    bool on = false;    // Toggle
    double seconds = 0; // Wait
};

// A line that is not a command: what is wrong with it.
struct ParseError {
    std::string message;
};

// Reads one line. Leading and trailing white space is ignored; so are blank lines and lines whose first
// character is "#" (Kind::None). A target may be written in double quotes, which a target with spaces
// needs in `type`; the text of `type` in double quotes is typed without them, its blanks at both ends kept.
std::variant<Command, ParseError> ParseCommand(std::string_view line);

// "@Table/KEY" names an entry of a string table; the table and the key, or nothing for any other text.
struct TableKey {
    std::string table;
    std::string key;
};
std::optional<TableKey> ParseTableKey(std::string_view text);

} // namespace App
