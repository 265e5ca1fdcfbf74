/*
 * Runs lines of the command language through App::ParseCommand and possible text keys through
 * App::ParseTableKey, with no engine or scene behind them. ParseCommand returns either a Command
 * or a ParseError, so one table lists lines with the fields they must produce and another lists
 * lines with a piece of the expected message. The rows do not depend on each other, and the trace
 * names the line that failed.
 */
#include "app/Commands.h"

#include <gtest/gtest.h>

using App::Command;
using Kind = App::Command::Kind;

namespace {

// One accepted line and the complete command it must give. Fields a row leaves at their defaults
// are compared as well, so the parser may not fill in what a command does not use.
struct Good {
    const char* line;
    Kind kind;
    // Holds a file name for screenshot, and stays empty for expect, whose value goes into the
    // text.
    std::string target;
    // Keys such as @Tiny/NAME stay unresolved here; parsing does not look them up.
    std::string text;
    bool on = false;
    double seconds = 0;
};

struct Bad {
    const char* line;
    const char* message; // a part of the error
};

} // namespace

TEST(ParseCommand, ReadsEachCommand) {
    // Tap takes the rest of the line as its target, without outer blanks or a trailing carriage
    // return. Type splits after the first word, so a target with blanks needs quotes, while the
    // text keeps its inner double spaces and needs quotes just for outer ones. Toggle reads its
    // last word as the state and the words before it as the name. Blank lines and # lines are
    // valid and give None, not an error.
    const Good cases[] = {
        {"tap okBtn", Kind::Tap, "okBtn", ""},
        {"  tap   Try again  \r", Kind::Tap, "Try again", ""},
        {"tap \"Try again\"", Kind::Tap, "Try again", ""},
        {"tap Login/registerPage/submitBtn", Kind::Tap, "Login/registerPage/submitBtn", ""},
        {"tap @Login_UI/SUBMIT", Kind::Tap, "@Login_UI/SUBMIT", ""},
        {"type usernameField alice", Kind::Type, "usernameField", "alice"},
        {"type bioField  hello  world", Kind::Type, "bioField", "hello  world"},
        {"type \"name field\" hi there", Kind::Type, "name field", "hi there"},
        {"type nameField @Tiny/NAME", Kind::Type, "nameField", "@Tiny/NAME"},
        {"type nameField \"  two words \"", Kind::Type, "nameField", "  two words "},
        {"type \"name field\" \" x\"", Kind::Type, "name field", " x"},
        {"clear nameField", Kind::Clear, "nameField", ""},
        {"clear \"name field\"", Kind::Clear, "name field", ""},
        {"toggle MALE on", Kind::Toggle, "MALE", "", true},
        {"toggle Sound effects off", Kind::Toggle, "Sound effects", "", false},
        {"toggle \"Sound effects\" on", Kind::Toggle, "Sound effects", "", true},
        {"back", Kind::Back, "", ""},
        {"wait 2.5", Kind::Wait, "", "", false, 2.5},
        {"wait 0", Kind::Wait, "", "", false, 0},
        {"show", Kind::Show, "", ""},
        {"quit", Kind::Quit, "", ""},
        {"screenshot menu.png", Kind::Screenshot, "menu.png", ""},
        {"screenshot \"my shots/menu.png\"", Kind::Screenshot, "my shots/menu.png", ""},
        {"expect scene Menu", Kind::ExpectScene, "", "Menu"},
        {"expect text Welcome back, Ali", Kind::ExpectText, "", "Welcome back, Ali"},
        {"expect no-text @Errors/NO_CONNECTION", Kind::ExpectNoText, "", "@Errors/NO_CONNECTION"},
        {"", Kind::None, "", ""},
        {"   \t", Kind::None, "", ""},
        {"# tap okBtn", Kind::None, "", ""},
        {"  # indented comment", Kind::None, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        auto parsed = App::ParseCommand(c.line);
        // The message is evaluated only if the check fails, so std::get is not asked for an error
        // that the variant does not hold.
        ASSERT_TRUE(std::holds_alternative<Command>(parsed)) << std::get<App::ParseError>(parsed).message;
        const auto& command = std::get<Command>(parsed);
        EXPECT_EQ(command.kind, c.kind);
        EXPECT_EQ(command.target, c.target);
        EXPECT_EQ(command.text, c.text);
        EXPECT_EQ(command.on, c.on);
        EXPECT_DOUBLE_EQ(command.seconds, c.seconds);
    }
}

TEST(ParseCommand, RefusesWhatIsNoCommand) {
    // Command words are case-sensitive, and commands without arguments refuse extra words instead
    // of ignoring them. A lone "toggle on" lacks its target, while "toggle musicToggle" lacks its
    // state. Wait takes a finite number of zero or more with nothing behind it, so -1, 2s and inf
    // are refused.
    const Bad cases[] = {
        {"jump high", "unknown command \"jump\""},
        {"Tap okBtn", "unknown command \"Tap\""},
        {"tap", "tap needs a target"},
        {"screenshot", "screenshot needs a file"},
        {"type nameField", "type needs a target and a text"},
        {"type \"name field hi", "closing quote"},
        {"toggle musicToggle", "on or off"},
        {"toggle musicToggle maybe", "not \"maybe\""},
        {"toggle on", "toggle needs a target and on or off"},
        {"wait", "wait needs a number"},
        {"wait -1", "not \"-1\""},
        {"wait soon", "not \"soon\""},
        {"wait 2s", "not \"2s\""},
        {"wait inf", "not \"inf\""},
        {"back now", "back takes no arguments"},
        {"show all", "show takes no arguments"},
        {"quit 0", "quit takes no arguments"},
        {"expect", "expect needs scene NAME"},
        {"expect colour red", "unknown expectation \"colour\""},
        {"expect text", "expect text needs a value"},
        {"expect scene", "expect scene needs a value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        auto parsed = App::ParseCommand(c.line);
        // Ends the test if the line was accepted, as the std::get below would throw on a Command.
        ASSERT_TRUE(std::holds_alternative<App::ParseError>(parsed));
        // Compares a fragment, so the rest of the wording can change without breaking the row.
        EXPECT_NE(std::get<App::ParseError>(parsed).message.find(c.message), std::string::npos)
            << std::get<App::ParseError>(parsed).message;
    }
}

TEST(ParseTableKey, ReadsOnlyWholeTableKeys) {
    // The expected parts matter just for rows that are keys; the others leave them empty.
    struct Case {
        const char* text;
        bool isKey;
        const char* table;
        const char* key;
    };
    // A key is @, a table, one slash and a key, with both names present and no blanks. The whole
    // text must fit: "@Shared/OK and more" is not cut down to its valid start, and "@user" remains
    // ordinary text.
    const Case cases[] = {
        {"@Login_UI/SUBMIT", true, "Login_UI", "SUBMIT"},
        {"@Errors/NO_CONNECTION", true, "Errors", "NO_CONNECTION"},
        {"@Shared/", false, "", ""},
        {"@/OK", false, "", ""},
        {"Shared/OK", false, "", ""},
        {"@Shared/OK and more", false, "", ""},
        {"@Shared/a/b", false, "", ""},
        {"@user", false, "", ""},
        {"", false, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto key = App::ParseTableKey(c.text);
        ASSERT_EQ(key.has_value(), c.isKey);
        // Rows that are no key end here, since reading an empty optional is undefined.
        if (!key) continue;
        EXPECT_EQ(key->table, c.table);
        EXPECT_EQ(key->key, c.key);
    }
}
