/*
 * Tests the terminal front end from both sides: lines read from a descriptor, and screens and
 * messages written to a string stream. Typed text goes through a pipe into a LineReader,
 * RunTerminal hands its lines to a CommandRunner, and that steps the scene through the fixture's
 * Frame. Each such frame steps the engine and then lets the presenter look at the scene, so what
 * is printed depends on what changed since the last screen. Engine time moves only with the steps,
 * 60 frames to a second, so the waits here are frame counts.
 */
#include "app/TerminalPresenter.h"
#include "TinyScene.h"
#include "engine/ui/Bidi.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <sstream>
#include <unistd.h>

namespace {

// Both ends of a pipe, closed at the end.
struct Pipe {
    // -1 means that this end is not open, which is also the state of both when pipe() fails.
    int read = -1;
    int write = -1;
    Pipe() {
        int fds[2];
        if (pipe(fds) == 0) {
            read = fds[0];
            write = fds[1];
        }
    }
    ~Pipe() {
        if (read >= 0) close(read);
        CloseWrite();
    }
    // The text must go in with one write, so a short count or an error fails the test that sent
    // it.
    void Send(const std::string& text) const {
        EXPECT_EQ(::write(write, text.data(), text.size()), ssize_t(text.size()));
    }
    void CloseWrite() {
        if (write >= 0) close(write);
        // Forgetting the descriptor makes a second call harmless: a test may close this end early
        // and the destructor calls this again.
        write = -1;
    }
};

// Polls once and then takes the lines that are complete so far, so a result shows what a single
// poll made available.
std::vector<std::string> Drain(App::LineReader& reader) {
    std::vector<std::string> lines;
    reader.Poll();
    while (auto line = reader.NextLine())
        lines.push_back(*line);
    return lines;
}

struct TerminalTest : AppTests::TinyScene {
    // Declared before the presenter, which is given this stream when it is constructed.
    std::ostringstream out;
    App::TerminalPresenter presenter{out, false, false};
    int idleFrames = 0;

    // A frame with the presenter phase, as the program runs it.
    bool Frame() {
        // The engine goes first, so the presenter sees the state this very frame produced.
        engine.Step();
        presenter.OnFrame();
        return true;
    }
    App::CommandRunner Runner() {
        App::Host host;
        // Commands that need frames get them here and not from the idle callback below, so they
        // print screens without adding to idleFrames.
        host.step = [this] { return Frame(); };
        host.print = [this](const std::string& text) { presenter.Print(text); };
        return App::CommandRunner(std::move(host));
    }
    void RunTerminal(App::LineReader& input, int maxIdleFrames) {
        auto runner = Runner();
        App::RunTerminal(input, presenter, runner, [&] {
            // Returning false ends the run. The limit is checked before counting, so 240 allows
            // exactly 240 idle frames and the next call stops.
            if (idleFrames >= maxIdleFrames) return false;
            ++idleFrames;
            return Frame();
        });
    }
};

} // namespace

TEST(LineReader, GivesWholeLinesAndTheLastOneAtTheEnd) {
    Pipe pipe;
    App::LineReader reader(pipe.read);
    ASSERT_TRUE(reader.Attached());
    EXPECT_TRUE(Drain(reader).empty()); // nothing typed yet, and no waiting for it
    pipe.Send("tap ok");
    EXPECT_TRUE(Drain(reader).empty());
    pipe.Send("Btn\nshow\r\nwa");
    // "tap ok" from the earlier send is joined with "Btn". The reader cuts at the newline only, so
    // the carriage return stays, and "wa" is held back until its line is finished.
    EXPECT_EQ(Drain(reader), (std::vector<std::string>{"tap okBtn", "show\r"}));
    EXPECT_FALSE(reader.Ended());
    pipe.Send("it 1");
    pipe.CloseWrite();
    // Closing the write end completes the held "wa" + "it 1" although no newline came.
    EXPECT_EQ(Drain(reader), std::vector<std::string>{"wait 1"});
    EXPECT_TRUE(reader.Ended());
}

// /dev/null reports end of file at the first read. Taken as an ended input it would quit the
// program at once, so it has to count as not attached.
TEST(LineReader, DevNullIsNoInputAndNeverEnds) {
    const int fd = open("/dev/null", O_RDONLY);
    ASSERT_GE(fd, 0);
    App::LineReader reader(fd);
    EXPECT_FALSE(reader.Attached());
    EXPECT_TRUE(Drain(reader).empty());
    EXPECT_FALSE(reader.Ended());
    close(fd);
}

TEST_F(TerminalTest, PrintsTheScreenOnlyWhenItChanged) {
    presenter.OnFrame();
    const std::string first = out.str();
    EXPECT_NE(first.find("scene Tiny\npanels: settingsPanel\n"), std::string::npos) << first;
    EXPECT_NE(first.find("[text \"Hello world\"] (title)"), std::string::npos) << first;
    EXPECT_NE(first.find("[toggle off \"Music\"] (musicToggle)"), std::string::npos) << first;
    Frame();
    Frame();
    EXPECT_EQ(out.str(), first);
    // 180 frames are 3 s, and the frames run before them carry the clock past the moment of the
    // change.
    for (int i = 0; i < 180; ++i) // the status text changes at 3 s
        Frame();
    const std::string after = out.str().substr(first.size());
    EXPECT_NE(after.find("[text \"Ready\"] (status)"), std::string::npos) << after;
    // Equal first and last positions mean a single heading in the new output.
    EXPECT_EQ(after.find("scene Tiny"), after.rfind("scene Tiny")) << "printed once: " << after;

    // A state without a text of its own is a change as well.
    struct Change {
        const char* what;
        std::function<void()> make;
        const char* shown;
    };
    // The changes add up from case to case. Hiding the only panel removes the "panels:" line, so
    // the root's name directly follows the scene line.
    const Change changes[] = {
        {"toggle", [this] { MusicToggle().SetIsOn(true); }, "[toggle on \"Music\"] (musicToggle)"},
        {"interactable",
         [] {
             Engine::Ui::UiTree::Resolve("lockedBtn")
                 .object.Get()
                 ->GetComponent<Engine::Ui::Button>()
                 ->SetInteractable(true);
         },
         "[button \"Locked\"] (lockedBtn)"},
        {"hidden", [] { Engine::Ui::UiTree::Resolve("settingsPanel").object.Get()->SetActive(false); },
         "scene Tiny\nTiny\n"},
        {"field", [this] { Field().SetText("zoe"); }, "[input \"zoe\"] (nameField)"},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        // Only output from here on is searched, since an earlier screen could hold the same text.
        const size_t before = out.str().size();
        c.make();
        Frame();
        const std::string printed = out.str().substr(before);
        EXPECT_NE(printed.find(c.shown), std::string::npos) << printed;
    }
}

// A text that changes every frame (a count-up) gives a few screens a second, not one a frame, and its
// last value is shown soon after it stops.
TEST_F(TerminalTest, AChangeEveryFrameGivesAFewScreensASecond) {
    presenter.OnFrame();
    auto* counter = Engine::Ui::UiTree::Resolve("counter").object.Get()->GetComponent<Engine::Ui::Text>();
    const size_t before = out.str().size();
    for (int i = 1; i <= 240; ++i) { // four seconds
        counter->SetText("count " + std::to_string(i));
        Frame();
    }
    auto screens = [&] {
        const std::string printed = out.str().substr(before);
        size_t n = 0;
        for (size_t at = printed.find("scene Tiny"); at != std::string::npos; at = printed.find("scene Tiny", at + 1))
            ++n;
        return n;
    };
    EXPECT_GE(screens(), 8u);
    // The bound is 25 screens for 240 changes, roughly one for every ten frames.
    EXPECT_LE(screens(), 8u + 4 * 4 + 1);
    for (int i = 0; i < 15; ++i) // a quarter of a second
        Frame();
    EXPECT_NE(out.str().find("[text \"count 240\"] (counter)"), std::string::npos);
    const size_t settled = out.str().size();
    Frame();
    EXPECT_EQ(out.str().size(), settled);
}

TEST_F(TerminalTest, RunsTypedCommandsReportsErrorsAndStopsAtQuit) {
    Pipe pipe;
    App::LineReader input(pipe.read);
    // The write end stays open, so it is "quit" that ends the run, and the tap after it must not
    // add a second click.
    pipe.Send("tap okBtn\nbogus\ntap nothingHere\n\ntype nameField bob\nshow\nquit\ntap okBtn\n");
    RunTerminal(input, 100);
    const std::string text = out.str();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(Field().Text(), "bob");
    EXPECT_NE(text.find("error: unknown command \"bogus\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("error: no object matches \"nothingHere\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[input \"bob\"] (nameField)"), std::string::npos) << text;
    EXPECT_EQ(idleFrames, 0); // every line was there at once
}

TEST_F(TerminalTest, TheEndOfTheInputQuits) {
    Pipe pipe;
    App::LineReader input(pipe.read);
    pipe.Send("tap okBtn\nback");
    pipe.CloseWrite();
    RunTerminal(input, 100);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(back->count, 1); // the last line counts without its newline
    EXPECT_EQ(idleFrames, 0);
}

TEST_F(TerminalTest, WithoutInputTheFramesRunUntilTheRunEnds) {
    const int fd = open("/dev/null", O_RDONLY);
    ASSERT_GE(fd, 0);
    App::LineReader input(fd);
    // 240 idle frames are 4 s, enough for the status that changes after 3 s.
    RunTerminal(input, 240);
    close(fd);
    EXPECT_EQ(idleFrames, 240);
    EXPECT_NE(out.str().find("[text \"Ready\"] (status)"), std::string::npos) << out.str();
}

TEST_F(TerminalTest, PersianIsPrintedInVisualOrderOnATerminal) {
    const std::string logical = "سلام دنیا";
    Builders::Widgets::PlainText(nullptr, "persian", logical);
    engine.Step();
    std::ostringstream terminal;
    App::TerminalPresenter visual(terminal, true, true);
    visual.OnFrame();
    const std::string drawn = Engine::Ui::Bidi::ToVisualPlain(logical);
    // If both orders were equal, the checks below would prove nothing.
    ASSERT_NE(drawn, logical);
    EXPECT_NE(terminal.str().find("[text \"" + drawn + "\"] (persian)"), std::string::npos) << terminal.str();
    EXPECT_EQ(terminal.str().find(logical), std::string::npos);
    EXPECT_TRUE(terminal.str().ends_with("> ")); // the prompt follows the screen

    // The fixture's presenter has both flags off and prints the same text in logical order.
    presenter.OnFrame();
    EXPECT_NE(out.str().find("[text \"" + logical + "\"] (persian)"), std::string::npos) << out.str();
}

// Controls in a text from outside are shown written out: no clearing, retitling or forged lines.
TEST_F(TerminalTest, ControlCharactersFromOutsideAreShownEscaped) {
    Field().SetText("a\x1b[2J\x1b]0;owned\x07\nb\r\xc2\x85z\x7f");
    presenter.OnFrame();
    // In a message the newline remains a line break, while in the field's text above it is written
    // out as \n.
    presenter.Print("error: no object matches \"x\x1b[2Jy\"\nsecond line");
    const std::string printed = out.str();
    EXPECT_NE(printed.find(R"([input "a\e[2J\e]0;owned\x07\nb\r\u0085z\x7F"] (nameField))"),
              std::string::npos)
        << printed;
    EXPECT_NE(printed.find("error: no object matches \"x\\e[2Jy\"\nsecond line\n"), std::string::npos)
        << printed;
    // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative. As the
    // loop lets those bytes pass, the encoded U+0085 is looked for separately.
    for (char c : printed)
        EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << int(c);
    EXPECT_EQ(printed.find("\xc2\x85"), std::string::npos);
}
