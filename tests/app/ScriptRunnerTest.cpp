/*
 * Runs short scripts through App::RunScript on TinyScene and checks the exit code, the message and
 * what the commands did to the scene. The host built here joins the two: its step runs one engine
 * frame for the runner and its print collects the output of the script. The fixture's counters and
 * the scene live for a whole test, so several runs in one test add up.
 */
#include "app/ScriptRunner.h"
#include "TinyScene.h"
#include "app/Screen.h"
#include "engine/localization/Localization.h"
#include "foundation/BasePopup.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace {

using AppTests::TinyScene;

struct ScriptRunnerTest : TinyScene {
    std::string printed;
    int frames = 0;
    int frameLimit = -1; // the run ends after this many frames (-1: never)

    App::Host MakeHost() {
        App::Host host;
        // False tells the runner that the run is over. The limit is checked before the frame is
        // counted, so a limit of 30 lets exactly 30 frames run.
        host.step = [this] {
            if (frameLimit >= 0 && frames >= frameLimit) return false;
            ++frames;
            engine.Step();
            return true;
        };
        host.print = [this](const std::string& text) { printed += text; };
        return host;
    }
    // The host is new for each run, but frames, printed and the widgets carry over from the run
    // before.
    App::ScriptResult Run(const std::vector<std::string>& lines) {
        return App::RunScript(lines, "tiny.script", MakeHost());
    }
};

} // namespace

TEST_F(ScriptRunnerTest, APassingScriptRunsEveryCommandAndExitsZero) {
    const double start = ClockSeconds();
    auto result = Run({
        "# the whole command set on a tiny scene",
        "",
        "expect scene Tiny",
        "expect text Hello world",
        "type nameField alice",
        "toggle musicToggle on",
        "tap okBtn",
        "expect text clicks 1",
        "tap OK",
        "tap \"Close panel\"",
        "back",
        "expect text back 1",
        "wait 1.5",
        "show",
        "expect no-text Secret",
    });
    EXPECT_EQ(result.exitCode, 0) << result.message;
    EXPECT_EQ(result.message, "");
    // Both "tap okBtn" and "tap OK" reach the same button, once by its name and once by its label.
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(Field().Text(), "alice");
    EXPECT_TRUE(MusicToggle().IsOn());
    EXPECT_EQ(back->count, 1);
    EXPECT_GE(ClockSeconds() - start, 1.5);
    // `show` printed the screen: the scene, the panel, the widgets with their short paths.
    EXPECT_NE(printed.find("scene Tiny\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("panels: settingsPanel\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("[button \"OK\"] (okBtn)"), std::string::npos) << printed;
    EXPECT_NE(printed.find("[input \"alice\"] (nameField)"), std::string::npos);
    // Two objects are called dupBtn, so the short path has to include the parent.
    EXPECT_NE(printed.find("(left/dupBtn)"), std::string::npos) << printed;
}

TEST_F(ScriptRunnerTest, AFailingExpectNamesTheFileAndLineAndWhatWasShown) {
    const double start = ClockSeconds();
    auto result = Run({
        "expect scene Tiny",
        "tap okBtn",
        "  expect text Goodbye  ",
        "tap okBtn",
    });
    EXPECT_EQ(result.exitCode, 1);
    // Searching backwards from position 0 can only match at the start, so this asks what the
    // message begins with. The spaces around the command in the script are gone from the message.
    EXPECT_EQ(
        result.message.rfind("tiny.script:3: expect text Goodbye: no visible text contains \"Goodbye\"", 0),
        0u)
        << result.message;
    EXPECT_NE(result.message.find("\nshown:\nscene Tiny\n"), std::string::npos) << result.message;
    EXPECT_NE(result.message.find("[text \"clicks 1\"]"), std::string::npos) << result.message;
    EXPECT_EQ(clicks, 1); // the line after the failure did not run
    // The expectation kept the frames going for its ten seconds before giving up.
    EXPECT_GE(ClockSeconds() - start, 10.0);
    // The upper bound shows that the runner gives up soon after the limit.
    EXPECT_LT(ClockSeconds() - start, 10.5);
}

TEST_F(ScriptRunnerTest, EachExpectationFailsWithItsOwnReason) {
    struct Case {
        const char* line;
        const char* message;
    };
    // The text to find may be a part of what is shown, as clicks is of "clicks 0". It is compared
    // as written, so markup in an expectation does not match the shown text.
    const Case cases[] = {
        {"expect scene Menu", "tiny.script:1: expect scene Menu: the scene is \"Tiny\""},
        {"expect no-text clicks", "tiny.script:1: expect no-text clicks: \"clicks 0\" is shown"},
        {"expect text Hello <b>world</b>", "no visible text contains \"Hello <b>world</b>\""},
        {"expect text Secret", "no visible text contains \"Secret\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        auto result = Run({c.line});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.message.find(c.message), std::string::npos) << result.message;
    }
}

TEST_F(ScriptRunnerTest, AnExpectationWaitsForTheScreenToCatchUp) {
    const double start = ClockSeconds();
    auto result = Run({"expect no-text Loading", "expect text Ready"});
    EXPECT_EQ(result.exitCode, 0) << result.message;
    // Both expectations together take about three seconds, far below the limit of ten: each one
    // ends as soon as the screen satisfies it.
    const double waited = ClockSeconds() - start;
    EXPECT_GE(waited, 2.9);
    EXPECT_LT(waited, 3.5);
}

TEST_F(ScriptRunnerTest, TableKeysStandForTheirTextInTheSelectedLocale) {
    // Markup in an entry is not part of what is shown.
    auto result = Run({
        "expect text @Tiny/GREETING",
        "tap @Tiny/OK",
        "type nameField @Tiny/NAME",
        "expect text @Tiny/NAME",
    });
    EXPECT_EQ(result.exitCode, 0) << result.message;
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(Field().Text(), "Maryam");

    Engine::L10n::Localization::SetSelectedLocale("fa");
    // One frame passes so that the texts on screen can follow the new locale before they are
    // looked for.
    engine.Step();
    EXPECT_EQ(App::ResolveText("@Tiny/GREETING").text, "سلام دنیا");
    result = Run({"expect text @Tiny/GREETING", "tap @Tiny/OK", "expect no-text Good morning"});
    EXPECT_EQ(result.exitCode, 0) << result.message;
    // The same key found the same button by its new label, which makes one click in each of the
    // two runs.
    EXPECT_EQ(clicks, 2);
}

TEST_F(ScriptRunnerTest, AnEntryThatDoesNotExistFailsTheLine) {
    struct Case {
        const char* line;
        const char* message;
    };
    // Whatever stands between the @ and the slash is taken as the name of a table, even two dots,
    // and an unknown table gives the same message as an unknown entry.
    const Case cases[] = {
        {"tap @Tiny/NOPE", "tiny.script:2: tap @Tiny/NOPE: the string table Tiny has no entry NOPE"},
        {"expect no-text @Tiny/NOPE", "the string table Tiny has no entry NOPE"},
        {"expect text @Missing/OK", "the string table Missing has no entry OK"},
        {"type nameField @Tiny/NOPE", "the string table Tiny has no entry NOPE"},
        {"tap @../OK", "the string table .. has no entry OK"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        auto result = Run({"expect scene Tiny", c.line});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.message.find(c.message), std::string::npos) << result.message;
    }
    // The failing type command put nothing into the field, not even the key itself.
    EXPECT_EQ(Field().Text(), "");
}

TEST_F(ScriptRunnerTest, ATargetThatDoesNotResolveOrRefusesFailsTheLine) {
    struct Case {
        const char* line;
        const char* message;
    };
    const Case cases[] = {
        {"tap nothingHere", "tiny.script:2: tap nothingHere: no object matches \"nothingHere\""},
        {"tap dupBtn", "\"dupBtn\" is ambiguous: Tiny/left/dupBtn Tiny/right/dupBtn"},
        {"tap lockedBtn", "Tiny/lockedBtn is not interactable"},
        {"tap Tiny/secret", "Tiny/secret is not active"},
        {"type okBtn hello", "Tiny/okBtn has no input field"},
        {"toggle nameField on", "Tiny/nameField has no toggle"},
        {"tap Nobody", "no object matches \"Nobody\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // The first tap shows that the script ran up to the tested line, and the last one would
        // count if it ran on. With seven cases the clicks must come to 7, not 14.
        auto result = Run({"tap okBtn", c.line, "tap okBtn"});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.message.find(c.message), std::string::npos) << result.message;
        EXPECT_NE(result.message.find("\nshown:\n"), std::string::npos);
    }
    EXPECT_EQ(clicks, static_cast<int>(std::size(cases))); // only the first tap of each script ran
}

TEST_F(ScriptRunnerTest, AnUnknownCommandFailsBeforeAnythingRuns) {
    auto result = Run({"tap okBtn", "", "jump high", "tap okBtn"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.message, "tiny.script:3: unknown command \"jump\"");
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(frames, 0);
}

TEST_F(ScriptRunnerTest, TheBackKeyIsSeenInOneFrame) {
    // The half second between the two presses spans several frames. A key that stayed down beyond
    // its frame would be counted more than twice.
    auto result = Run({"back", "wait 0.5", "back", "expect text back 2"});
    EXPECT_EQ(result.exitCode, 0) << result.message;
    EXPECT_EQ(back->count, 2);
}

TEST_F(ScriptRunnerTest, QuitEndsTheScriptWithSuccess) {
    // The expectation after quit could never hold, so the zero exit code proves that it was not
    // tried.
    auto result = Run({"tap okBtn", "quit", "expect text never shown", "tap okBtn"});
    EXPECT_EQ(result.exitCode, 0) << result.message;
    EXPECT_EQ(clicks, 1);
}

TEST_F(ScriptRunnerTest, ARunThatEndsBeforeTheScriptFails) {
    frameLimit = 30;
    auto result = Run({"tap okBtn", "wait 5", "tap okBtn"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.message.find("tiny.script:2: wait 5: the run ended"), std::string::npos)
        << result.message;
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(frames, 30);
}

TEST_F(ScriptRunnerTest, TheScreenListsOpenPopupsAndPanels) {
    auto& popup = Builders::Widgets::Panel(nullptr, "InfoPopup");
    // This component is what puts the object under popups; without it, it is built just as the
    // panels are.
    popup.AddComponent<BasePopup>();
    Builders::Widgets::PlainText(&popup, "infoText", "Saved");
    // Inactive, so it must be missing from the list of panels although the popup above it is open.
    auto& hiddenPanel = Builders::Widgets::Panel(&popup, "detailsPanel");
    hiddenPanel.SetActive(false);
    engine.Step();
    const std::string screen = App::Screen::Describe();
    EXPECT_EQ(screen.rfind("scene Tiny\npopups: InfoPopup\npanels: settingsPanel\n", 0), 0u) << screen;
    EXPECT_EQ(App::Screen::OpenPanels(), std::vector<std::string>{"settingsPanel"});
    const auto texts = App::Screen::VisibleTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Saved"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Your name"), texts.end()); // the empty field's hint
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "Secret"), texts.end());

    // A field with a value shows the value, not the hint.
    auto result = Run({"type nameField zoe", "expect text zoe", "expect no-text Your name"});
    EXPECT_EQ(result.exitCode, 0) << result.message;
}

TEST_F(ScriptRunnerTest, ClearEmptiesAFieldAsAPlayerDeletingEverything) {
    std::vector<std::string> values;
    Field().OnValueChanged().AddListener([&](const std::string& v) { values.push_back(v); });
    auto result = Run({"type nameField \" al \"", "expect text  al ", "clear nameField", "clear nameField",
                       "type nameField bo"});
    EXPECT_EQ(result.exitCode, 0) << result.message;
    EXPECT_EQ(Field().Text(), "bo");
    // Quotes keep the outer spaces, so " al " arrives as four single characters, each reported
    // with the text so far. The first clear reports one empty value and the second, on an empty
    // field, reports nothing; then b and bo follow.
    EXPECT_EQ(values, (std::vector<std::string>{" ", " a", " al", " al ", "", "b", "bo"}));
}
