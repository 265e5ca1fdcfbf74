/*
 * Drives an input field through queued UI actions and direct calls, and checks the text it ends
 * with and the events it raises. A shared fixture builds one field in a fresh engine and writes
 * events to a log, so order and payload are compared together. Actions made through UiInput take
 * effect in the next engine step, while calls on the field itself act at once; a test therefore
 * acts, steps, then checks. Two parameterised suites cover event order and the character limit,
 * and the single tests cover nested changes, display and focus.
 */
#include "engine/ui/InputField.h"
#include "engine/core/SceneObject.h"
#include "engine/testing/TestEngine.h"
#include "engine/ui/Selection.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInput.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Engine;
using namespace Engine::Ui;

namespace {
using Log = std::vector<std::string>;

// Member order matters: the engine is constructed before the object and the field that need it,
// and is destroyed after the log. The listeners capture this, so the fixture has to stay where it
// was built while events can still arrive.
struct FieldFixture {
    Testing::TestEngine engine;
    SceneObject& object = SceneObject::CreateUi("Field");
    InputField& field = object.AddComponent<InputField>();
    Log log;
    FieldFixture() {
        field.OnValueChanged().AddListener([this](const std::string& t) { log.push_back("changed " + t); });
        field.OnSubmit().AddListener([this](const std::string& t) { log.push_back("submit " + t); });
        field.OnEndEdit().AddListener([this](const std::string& t) { log.push_back("end edit " + t); });
        field.OnSelect().AddListener([this](const std::string& t) { log.push_back("select " + t); });
        field.OnDeselect().AddListener([this](const std::string& t) { log.push_back("deselect " + t); });
        // One frame passes before the test acts, so the cases start from a field that has already
        // been through a step.
        engine.Step();
    }
};

// One script of actions with the full log it must leave. Entries are the event name, a space and
// the text passed to the listener, so "select " with nothing after it means the field was empty at
// that moment.
struct OrderCase {
    const char* name;
    std::function<void(InputField&)> act; // queues UiInput actions or calls the field
    Log expected;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the case
// type. Failures then print the name instead of raw bytes.
void PrintTo(const OrderCase& c, std::ostream* os) {
    *os << c.name;
}

class InputFieldOrder : public ::testing::TestWithParam<OrderCase> {};

// The whole log is compared, so an extra, missing or swapped event fails the case as much as a
// wrong text does.
TEST_P(InputFieldOrder, EventsComeInTheirOrder) {
    FieldFixture f;
    GetParam().act(f.field);
    f.engine.Step();
    EXPECT_EQ(f.log, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InputFieldOrder,
    ::testing::Values(OrderCase{"type_then_enter",
                                [](InputField& f) {
                                    UiInput::Type(f.GameObject(), "ab");
                                    // Typing selects the field without a click and raises one
                                    // change per letter. Enter gives submit first and end edit
                                    // second, and the field stays selected, so no deselect
                                    // follows.
                                    UiInput::Submit(f.GameObject());
                                },
                                {"select ", "changed a", "changed ab", "submit ab", "end edit ab"}},
                      OrderCase{"type_then_click_elsewhere",
                                [](InputField& f) {
                                    UiInput::Click(f.GameObject());
                                    UiInput::Type(f.GameObject(), "x");
                                    // Leaving by a click ends the edit before the deselect, and
                                    // raises no submit.
                                    UiInput::ClickEmpty();
                                },
                                {"select ", "changed x", "end edit x", "deselect x"}},
                      OrderCase{"enter_then_click_elsewhere",
                                [](InputField& f) {
                                    UiInput::Type(f.GameObject(), "x");
                                    UiInput::Submit(f.GameObject());
                                    // Enter has already ended the edit, so this click adds only
                                    // the deselect and not a second end edit.
                                    UiInput::ClickEmpty();
                                },
                                {"select ", "changed x", "submit x", "end edit x", "deselect x"}},
                      OrderCase{"paste_raises_one_change",
                                [](InputField& f) { UiInput::Paste(f.GameObject(), "hello"); },
                                {"select ", "changed hello"}},
                      OrderCase{"set_text_in_code",
                                [](InputField& f) {
                                    f.SetText("a");
                                    f.SetText("a"); // no change, no event
                                    // The value becomes "b" silently. The next call is then a
                                    // change from "b" to "c", and "b" never shows up in the log.
                                    f.SetTextWithoutNotify("b");
                                    f.SetText("c");
                                },
                                {"changed a", "changed c"}},
                      OrderCase{"typing_a_code_point_at_a_time",
                                [](InputField& f) { UiInput::Type(f.GameObject(), "نوبت"); },
                                {"select ", "changed ن", "changed نو", "changed نوب", "changed نوبت"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A starting text, one way of entering more, and the outcome. A limit of 0 means no limit, and
// changes is the number of change events, not of letters added.
struct LimitCase {
    const char* name;
    int limit;
    std::string initial;
    enum class Action { Type, Paste, SetText } action;
    std::string input;
    std::string expected;
    int changes;
};
void PrintTo(const LimitCase& c, std::ostream* os) {
    *os << c.name;
}

class CharacterLimit : public ::testing::TestWithParam<LimitCase> {};

// Typing raises one event for each code point that fits, a paste raises one for the whole piece,
// and a paste of which nothing fits raises none. With limit 4 and two letters present, typing five
// more keeps two and raises two events.
TEST_P(CharacterLimit, CountsCodePointsAndCutsOnlyWhatTheUserEnters) {
    const LimitCase& c = GetParam();
    FieldFixture f;
    f.field.SetCharacterLimit(c.limit);
    // Set without notifying and before the counter is attached, so the starting text is not
    // counted as a change.
    f.field.SetTextWithoutNotify(c.initial);
    int changes = 0;
    f.field.OnValueChanged().AddListener([&](const std::string&) { ++changes; });
    switch (c.action) {
    case LimitCase::Action::Type:
        UiInput::Type(f.object, c.input);
        break;
    case LimitCase::Action::Paste:
        UiInput::Paste(f.object, c.input);
        break;
    // Text set from code bypasses the limit: eight code points stay whole under a limit of 3.
    case LimitCase::Action::SetText:
        f.field.SetText(c.input);
        break;
    }
    // Runs the queued typing or paste. The SetText case has already changed the field by now.
    f.engine.Step();
    EXPECT_EQ(f.field.Text(), c.expected);
    EXPECT_EQ(changes, c.changes);
}

// The emoji take four bytes each in UTF-8 but count as one: limit 3 with "a" present leaves room
// for two of the three pasted.
INSTANTIATE_TEST_SUITE_P(
    Cases, CharacterLimit,
    ::testing::Values(
        // Persian letters take two bytes each; the limit counts letters.
        LimitCase{"typed_persian", 5, "", LimitCase::Action::Type, "سلامدنیا", "سلامد", 5},
        LimitCase{"typed_after_existing", 4, "سل", LimitCase::Action::Type, "امروز", "سلام", 2},
        LimitCase{"pasted_persian", 4, "", LimitCase::Action::Paste, "نوبت شما", "نوبت", 1},
        LimitCase{"pasted_emoji_counts_one", 3, "a", LimitCase::Action::Paste, "😀😀😀", "a😀😀", 1},
        LimitCase{"full_field_takes_no_paste", 2, "ab", LimitCase::Action::Paste, "c", "ab", 0},
        LimitCase{"no_limit", 0, "", LimitCase::Action::Paste, "نوبت شما", "نوبت شما", 1},
        LimitCase{"code_is_never_cut", 3, "", LimitCase::Action::SetText, "نوبت شما", "نوبت شما", 1}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

// Setting the text from inside a listener starts a complete new round of events before the outer
// round goes on to its next listener.
TEST(InputField, ANestedSetTextInsideAListenerIsServedFirst) {
    FieldFixture f;
    Log order;
    // The first listener forces upper case by setting the text again.
    f.field.OnValueChanged().AddListener([&](const std::string& t) {
        order.push_back("upper sees " + t);
        std::string up = t;
        // The cast to unsigned char is needed because toupper is undefined for negative values,
        // which a plain char can hold for non-ASCII bytes.
        for (char& ch : up)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        // The recursion ends because the nested round sets "AB" over "AB", which is no change and
        // raises no event.
        f.field.SetText(up);
    });
    // Registered after the upper-casing listener, so in the outer round it is still waiting when
    // the nested round runs.
    f.field.OnValueChanged().AddListener([&](const std::string& t) { order.push_back("second sees " + t); });
    f.field.SetText("ab");
    EXPECT_EQ(f.field.Text(), "AB");
    // The second listener gets "AB" first and the older "ab" last, although the field already
    // holds "AB". The last argument a listener receives is thus not necessarily the current text.
    EXPECT_EQ(order, (Log{"upper sees ab", "upper sees AB", "second sees AB", "second sees ab"}));
}

TEST(InputField, ShowsItsValueAsPlainTextAndThePlaceholderOnlyWhenEmpty) {
    FieldFixture f;
    auto& value = SceneObject::CreateUi("Text", &f.object).AddComponent<Text>();
    auto& placeholder = SceneObject::CreateUi("Placeholder", &f.object).AddComponent<Text>();
    placeholder.SetText("Your name");
    f.field.SetTextComponent(value);
    f.field.SetPlaceholder(placeholder);
    // Checked with no step in between: attaching the placeholder to an empty field leaves it
    // enabled straight away.
    EXPECT_TRUE(placeholder.IsEnabled());
    UiInput::Paste(f.object, "<sprite index=1>");
    f.engine.Step();
    // The value passes through a Text component that can parse markup, yet the tag must appear
    // letter by letter and produce no sprite.
    EXPECT_EQ(value.ShownText(), "<sprite index=1>");
    EXPECT_TRUE(value.Sprites().empty());
    EXPECT_FALSE(placeholder.IsEnabled());
}

TEST(InputField, ANonInteractableFieldTakesNoInputAndDeactivationEndsTheEdit) {
    FieldFixture f;
    f.field.SetInteractable(false);
    // The handle is kept because the action is only queued here; whether it succeeded is known
    // after the step.
    UiAction typed = UiInput::Type(f.object, "x");
    f.engine.Step();
    EXPECT_FALSE(typed.Succeeded());
    EXPECT_EQ(f.field.Text(), "");
    EXPECT_TRUE(f.log.empty());

    f.field.SetInteractable(true);
    // Activation and deactivation act at once, so focus and log are checked without a step.
    // Deactivation ends the edit but does not deselect.
    f.field.ActivateInputField();
    EXPECT_TRUE(f.field.IsFocused());
    f.field.DeactivateInputField();
    EXPECT_FALSE(f.field.IsFocused());
    EXPECT_EQ(f.log, (Log{"select ", "end edit "}));
    // Still selected: typing again focuses it without a second select.
    UiInput::Type(f.object, "y");
    f.engine.Step();
    EXPECT_EQ(f.log, (Log{"select ", "end edit ", "changed y"}));
}
