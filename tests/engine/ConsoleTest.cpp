#include "engine/core/Console.h"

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
