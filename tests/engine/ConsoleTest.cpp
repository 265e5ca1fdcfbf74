/*
 * Checks that captured messages keep their order, and that control characters in a message reach
 * the log file as visible escapes, so one call stays one line.
 */
#include "engine/core/Console.h"
#include "engine/text/Utf8.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

TEST(Console, CaptureKeepsLinesInOrder) {
    Engine::Console::StartCapture();
    Engine::Console::Info("first");
    Engine::Console::Error("second");
    auto lines = Engine::Console::Captured();
    Engine::Console::StopCapture();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].message, "first");
    EXPECT_EQ(lines[1].channel, Engine::LogChannel::Error);
}

TEST(Console, ControlsInAMessageAreWrittenOutAndTheEntryIsOneLine) {
    const std::string path = ::testing::TempDir() + "console_controls.log";
    std::remove(path.c_str());
    ASSERT_TRUE(Engine::Console::UseFile(path));
    // The literal is split after \x9b because a hex escape takes in all hex digits that follow,
    // and would swallow the 2 of "2J".
    Engine::Console::Info("name: x\n[ERROR] forged\x1b]0;t\x07 \xc2\x9b"
                          "2J \xff");
    Engine::Console::UseStderr();
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "[INFO] name: x\\n[ERROR] forged\\e]0;t\\x07 \\u009B2J \\xFF\n");
}

TEST(Utf8, EscapeControlsKeepsEveryOtherCharacter) {
    using Engine::Text::Utf8;
    EXPECT_EQ(Utf8::EscapeControls("سلام, world! \"q\" \\ €"), "سلام, world! \"q\" \\ €");
    // The explicit length of 3 is needed because the first byte is NUL, where a plain literal
    // would end.
    EXPECT_EQ(Utf8::EscapeControls(std::string("\0\t\x1f", 3)), "\\x00\\t\\x1F");
    EXPECT_EQ(Utf8::EscapeControls("\xc2\x80\xc2\x9f\xc2\xa0"), "\\u0080\\u009F\xc2\xa0"); // NBSP stays
}
