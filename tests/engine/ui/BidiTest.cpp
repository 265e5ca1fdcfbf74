#include "engine/ui/Bidi.h"
#include "engine/ui/RichText.h"
#include "engine/ui/detail/Utf8.h"

#include <gtest/gtest.h>

using namespace Engine::Ui;

namespace {

// Builds UTF-8 from code points, so that expected presentation forms are spelled out.
std::string U(std::u32string_view cps) {
    std::string out;
    for (char32_t cp : cps)
        Detail::AppendUtf8(out, cp);
    return out;
}

bool HasPresentationForms(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        const char32_t cp = Detail::NextCodePoint(s, i);
        if (cp >= 0x0600 && cp <= 0x06FF) return false; // a letter left in its base form
    }
    return true;
}

struct BidiCase {
    const char* name;
    std::string logical; // markup
    std::string visual;  // markup, left to right
};
void PrintTo(const BidiCase& c, std::ostream* os) {
    *os << c.name;
}
class ToVisual : public ::testing::TestWithParam<BidiCase> {};

TEST_P(ToVisual, ReordersJoinsAndMirrors) {
    EXPECT_EQ(Bidi::ToVisual(GetParam().logical), GetParam().visual);
}

// Joining forms: initial ﻧ FEE7, final ﻮ FEEE, initial ﺑ FE91, final ﺖ FE96, initial ﺷ FEB7, medial ﻤ FEE4,
// final ﺎ FE8E.
INSTANTIATE_TEST_SUITE_P(
    Phrases, ToVisual,
    ::testing::Values(
        BidiCase{"your_turn", "نوبت شما", U(U"\uFE8E\uFEE4\uFEB7 \uFE96\uFE91\uFEEE\uFEE7")},
        // س ل ا م: the lam-alef ligature (final form FEFC) takes the place of both letters.
        BidiCase{"lam_alef", "سلام", U(U"\uFEE1\uFEFC\uFEB3")},
        // Persian letters have their own forms: پ FB58, ی FBFF (medial), چ FB7B (final).
        BidiCase{"persian_letters", "پیچ", U(U"\uFB7B\uFBFF\uFB58")},
        // Numbers keep their own order inside right-to-left text; ز ا ی do not join to the left, so ی after ز
        // is isolated (FBFC).
        BidiCase{"digits", "بازی 2 از 10", U(U"10 \uFEAF\uFE8D 2 \uFBFC\uFEAF\uFE8E\uFE91")},
        // Latin inside Persian stays left to right; the final "!" belongs to the Persian sentence.
        BidiCase{"latin_inside", "سلام Ali!", "!Ali " + U(U"\uFEE1\uFEFC\uFEB3")},
        // Brackets in a right-to-left run are mirrored.
        BidiCase{"mirrored_brackets", "علی (۱۲)", U(U"(\u06F1\u06F2) \uFBFD\uFEE0\uFECB")},
        BidiCase{"left_to_right_untouched", "Coins (12) <sprite=0>", "Coins (12) <sprite=0>"}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Markup, ToVisual,
    ::testing::Values(
        // The badge after a name stays after it: at the left end, where a right-to-left line ends.
        BidiCase{"sprite_after_name", "علی<sprite index=1>", "<sprite index=1>" + U(U"\uFBFD\uFEE0\uFECB")},
        // A sprite between a word and a number stays between them.
        BidiCase{"sprite_between", "برد <sprite=0> 50", "50 <sprite=0> " + U(U"\uFEA9\uFEAE\uFE91")},
        // Style tags stay around their own letters.
        BidiCase{"colour_stays_on_its_word", "<color=#FF0000>نوبت</color> شما",
                 U(U"\uFE8E\uFEE4\uFEB7 ") + "<color=#FF0000>" + U(U"\uFE96\uFE91\uFEEE\uFEE7") + "</color>"},
        // Each line is reordered on its own, in the direction of the text's first strong letter.
        BidiCase{"per_line", "سلام<br>Ali 1", U(U"\uFEE1\uFEFC\uFEB3") + "<br>Ali 1"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

TEST(Bidi, TheDirectionComesFromTheFirstStrongLetterWithMarkupSkipped) {
    EXPECT_EQ(Bidi::BaseDirection("<color=#FF0000>نوبت</color> Ali"), Bidi::Direction::RightToLeft);
    EXPECT_EQ(Bidi::BaseDirection("123 Ali نوبت"), Bidi::Direction::LeftToRight);
    EXPECT_EQ(Bidi::BaseDirection("<sprite=1> 123"), Bidi::Direction::LeftToRight);
    // A forced direction wins: the Latin word stays whole, the neutral "!" moves to the left.
    EXPECT_EQ(Bidi::ToVisualPlain("Ali!", Bidi::Direction::RightToLeft), "!Ali");
    EXPECT_EQ(Bidi::ToVisualPlain("Ali!", Bidi::Direction::Auto), "Ali!");
}

TEST(Bidi, ShapingGivesPresentationFormsAndShownTextKeepsSpritesWhole) {
    const std::string visual = Bidi::ToVisualPlain("نوبت شما");
    EXPECT_TRUE(HasPresentationForms(visual)) << visual;
    ParsedText name = RichText::Parse({TextRun::Plain("علی"), TextRun::Markup("<sprite index=1>")});
    EXPECT_EQ(Bidi::ToVisualShown(name), "[sprite 1]" + U(U"\uFBFD\uFEE0\uFECB"));
}

TEST(Bidi, LiteralLessThanSignsStayLiteralInVisualMarkup) {
    ParsedText chat = RichText::Parse({TextRun::Plain("a<b>c <sprite=1>")});
    const std::string visual = Bidi::ToVisualMarkup(chat);
    EXPECT_EQ(RichText::Strip(visual), "a<b>c <sprite=1>");
    EXPECT_TRUE(RichText::Parse(visual).Sprites().empty());
}
