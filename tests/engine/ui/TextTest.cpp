/*
 * Checks how text with markup turns into shown characters, styles and sprites, and how text from
 * outside can be shown exactly as written. The parser is tested directly with tables of tags and
 * of things that merely look like tags. The remaining tests cover the two ways to keep a value
 * literal, escaping it inside markup or passing it as a plain run, and the component's rich text
 * switch and colour.
 */
#include "engine/ui/Text.h"
#include "engine/core/SceneObject.h"
#include "engine/testing/TestEngine.h"
#include "engine/ui/RichText.h"

#include <gtest/gtest.h>

using namespace Engine;
using namespace Engine::Ui;

namespace {

// Markup with its expected result. A sprite appears in the shown text as "[sprite N]" and its
// index also goes into the sprites list, in order of appearance.
struct MarkupCase {
    const char* name;
    std::string markup;
    std::string shown;
    std::vector<int> sprites;
};
void PrintTo(const MarkupCase& c, std::ostream* os) {
    *os << c.name;
}
class Markup : public ::testing::TestWithParam<MarkupCase> {};

// Parsing needs no engine or scene object, so these cases run on the parser alone.
TEST_P(Markup, ShowsTextWithTagsRemovedAndSpritesMarked) {
    const MarkupCase& c = GetParam();
    ParsedText parsed = RichText::Parse(c.markup);
    EXPECT_EQ(parsed.ShownText(), c.shown);
    EXPECT_EQ(parsed.Sprites(), c.sprites);
}

// Inside noparse, tags are kept as text until the closing tag:
// "<noparse><b><sprite=1></noparse><b>x</b>" shows "<b><sprite=1>x" and no sprite. Without a
// closing tag the literal stretch runs to the end.
INSTANTIATE_TEST_SUITE_P(
    Tags, Markup,
    ::testing::Values(
        MarkupCase{"sprite_index", "Ali<sprite index=1>", "Ali[sprite 1]", {1}},
        MarkupCase{"sprite_short", "<sprite=0> 120", "[sprite 0] 120", {0}},
        MarkupCase{"sprite_quoted_and_upper_case", "<SPRITE INDEX=\"2\">", "[sprite 2]", {2}},
        MarkupCase{"two_sprites", "<sprite=0><sprite index=1>", "[sprite 0][sprite 1]", {0, 1}},
        MarkupCase{"colour", "<color=#FF0000>red</color> plain", "red plain", {}},
        MarkupCase{"colour_with_alpha", "<color=#00ff0080>half</color>", "half", {}},
        MarkupCase{"bold_italic_size", "<b>b</b><i>i</i><size=24>s</size><size=+2>t</size>", "bist", {}},
        MarkupCase{"line_break", "one<br>two<br/>three", "one\ntwo\nthree", {}},
        MarkupCase{"noparse", "<noparse><b><sprite=1></noparse><b>x</b>", "<b><sprite=1>x", {}},
        MarkupCase{"unclosed_noparse", "<noparse>a<b>", "a<b>", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// What is not recognised stays visible as typed. In "<<b>x</b>" the first bracket is literal and
// the second opens a real tag, leaving "<x". Closing tags are hidden even when nothing is open, so
// "<color=red>x</color>" loses its end but keeps its start.
INSTANTIATE_TEST_SUITE_P(
    NotTags, Markup,
    ::testing::Values(MarkupCase{"unknown_tag", "<u>under</u> <link=x>", "<u>under</u> <link=x>", {}},
                      MarkupCase{"less_than_without_close", "a<b", "a<b", {}},
                      MarkupCase{"comparison", "1 < 2 and 3 > 2", "1 < 2 and 3 > 2", {}},
                      MarkupCase{"named_colour", "<color=red>x</color>", "<color=red>x", {}},
                      MarkupCase{"short_hex", "<color=#F00>x", "<color=#F00>x", {}},
                      MarkupCase{"sprite_without_number", "<sprite index=one>", "<sprite index=one>", {}},
                      MarkupCase{"sprite_glued_attribute", "<spriteindex=1>", "<spriteindex=1>", {}},
                      MarkupCase{"size_without_value", "<size=>x", "<size=>x", {}},
                      MarkupCase{"double_open", "<<b>x</b>", "<x", {}},
                      MarkupCase{"stray_close_is_hidden", "</b>x</noparse>", "x", {}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

// A new element begins where the style changes. The input gives "a" bold, "b" bold and blue, "c"
// also italic, and "d" with no style once the outer tag closes.
TEST(RichText, StylesFollowTheOpenTags) {
    ParsedText p = RichText::Parse("<b>a<color=#0000FF>b<i>c</i></color></b>d");
    // An assertion, because the lines below index four elements.
    ASSERT_EQ(p.elements.size(), 4u);
    EXPECT_EQ(p.elements[0].text, "a");
    EXPECT_TRUE(p.elements[0].style.bold);
    EXPECT_FALSE(p.elements[0].style.color.has_value());
    EXPECT_EQ(p.elements[1].text, "b");
    EXPECT_EQ(p.elements[1].style.color, (Color{0, 0, 1, 1}));
    EXPECT_TRUE(p.elements[2].style.italic && p.elements[2].style.bold);
    EXPECT_EQ(p.elements[3].text, "d");
    EXPECT_FALSE(p.elements[3].style.bold);
}

namespace {
// Texts that a player might write to break out of a plain value.
const std::vector<std::string> HOSTILE = {
    "<sprite index=1>",
    "a<b>c",
    "<color=#FF0000>red",
    "</noparse><sprite=1>",
    "<noparse>",
    "<<>>",
    "<br>",
    "<",
    "نام<sprite=0>",
};
} // namespace

// A real sprite tag is appended to each escaped value, so exactly one sprite must come out. Left
// unescaped, a value such as "<noparse>" would turn that tag into text as well.
TEST(RichText, AnEscapedValueShowsExactlyAsWrittenAndMarkupAfterItStillWorks) {
    for (const std::string& name : HOSTILE) {
        const std::string badge = RichText::Escape(name) + "<sprite index=1>";
        ParsedText p = RichText::Parse(badge);
        EXPECT_EQ(p.ShownText(), name + "[sprite 1]") << name;
        EXPECT_EQ(p.Sprites(), (std::vector<int>{1})) << name;
    }
}

// One component is reused for the whole list, so each call must replace the previous line
// completely, and the getter must return the line unchanged.
TEST(Text, PlainTextIsNeverParsed) {
    Testing::TestEngine engine;
    auto& text = SceneObject::CreateUi("Chat").AddComponent<Text>();
    for (const std::string& line : HOSTILE) {
        text.SetPlainText(line);
        EXPECT_EQ(text.ShownText(), line);
        EXPECT_TRUE(text.Sprites().empty()) << line;
        EXPECT_EQ(text.GetText(), line);
    }
}

TEST(Text, APlayersNameAsAPlainRunKeepsTheClientsBadgeAndColour) {
    Testing::TestEngine engine;
    auto& text = SceneObject::CreateUi("Name").AddComponent<Text>();
    // Style carries over from run to run: the colour opened in the first applies to the plain
    // second run and is closed by the third. Tags inside the plain run are characters and open or
    // close nothing.
    text.SetRuns({TextRun::Markup("<color=#FFD700>"), TextRun::Plain("a<b>c<sprite index=1>"),
                  TextRun::Markup("</color><sprite index=1>")});
    EXPECT_EQ(text.ShownText(), "a<b>c<sprite index=1>[sprite 1]");
    EXPECT_EQ(text.Sprites(), (std::vector<int>{1}));
    // The name carries the colour opened by the client's markup.
    const auto& elements = text.Parsed().elements;
    // The colour tags produce no elements of their own, and the name stays in one piece despite
    // the tags in it, which leaves the name and the badge.
    ASSERT_EQ(elements.size(), 2u);
    EXPECT_TRUE(elements[0].style.color.has_value());
    EXPECT_EQ(elements[0].text, "a<b>c<sprite index=1>");
    EXPECT_EQ(elements[1].kind, TextElement::Kind::Sprite);
    // The closing tag precedes the sprite in the last run, so the badge does not take the name's
    // colour.
    EXPECT_FALSE(elements[1].style.color.has_value());
}

TEST(Text, RichTextIsOnByDefaultAndOffShowsEveryRunAsWritten) {
    Testing::TestEngine engine;
    auto& text = SceneObject::CreateUi("Label").AddComponent<Text>();
    EXPECT_TRUE(text.IsRichText());
    text.SetText("<b>Coins</b> <sprite=0>");
    EXPECT_EQ(text.ShownText(), "Coins [sprite 0]");
    // The text is kept as it was written, so switching the mode shows the tags again without
    // setting the text a second time.
    text.SetRichText(false);
    EXPECT_EQ(text.ShownText(), "<b>Coins</b> <sprite=0>");
    EXPECT_TRUE(text.Sprites().empty());
    text.SetColor({1, 0, 0, 1});
    // Replaces only the alpha and leaves red, green and blue as they were.
    text.SetAlpha(0.5f);
    EXPECT_EQ(text.Color(), (Color{1, 0, 0, 0.5f}));
    // Values above the range are clamped, so 3 is stored as 1.
    text.SetAlpha(3);
    EXPECT_EQ(text.Alpha(), 1.0f);
}
