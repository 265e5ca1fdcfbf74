// The rich-text reader and the right-to-left layer fed with what players write: names, bios, chat lines,
// group names, mixed with the client's own markup.
#include "engine/text/Utf8.h"
#include "engine/ui/Bidi.h"
#include "engine/ui/RichText.h"
#include "fuzz/support/FuzzSupport.h"

#include <algorithm>
#include <vector>

using namespace Engine::Ui;

namespace {

constexpr std::size_t MaxMarkupBytes = 256;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::QuietConsole();
    Fuzz::Input in(data, size);
    const std::uint8_t choice = in.Byte();
    const bool richText = !(choice & 1);
    const auto direction = static_cast<Bidi::Direction>((choice >> 1) % 3);
    const std::string_view text = in.Rest();

    // Runs: the text cut at each \x01, alternately a player's text (any length) and the client's markup
    // (short: a badge, a colour; the reader is quadratic in the tags open, which only the client writes).
    std::vector<TextRun> runs;
    std::size_t markupLeft = MaxMarkupBytes;
    std::size_t start = 0;
    for (bool markup = false;; markup = !markup) {
        const auto cut = text.find('\x01', start);
        std::string piece(text.substr(start, cut == std::string_view::npos ? cut : cut - start));
        if (markup) {
            piece.resize(std::min(piece.size(), markupLeft));
            markupLeft -= piece.size();
        }
        runs.push_back(markup ? TextRun::Markup(std::move(piece)) : TextRun::Plain(std::move(piece)));
        if (cut == std::string_view::npos) break;
        start = cut + 1;
    }
    const ParsedText parsed = RichText::Parse(runs, richText);
    (void)parsed.ShownText();
    (void)parsed.Sprites();
    (void)Bidi::BaseDirection(parsed);
    (void)Bidi::ToVisualMarkup(parsed, direction);
    (void)Bidi::ToVisualShown(parsed, direction);

    // A player's text, escaped into markup, shows exactly as written.
    const std::string& plain = runs.front().text;
    if (Engine::Text::Utf8::IsValid(plain)) {
        FUZZ_CHECK(RichText::Strip(RichText::Escape(plain)) == plain);
        FUZZ_CHECK(RichText::Parse({TextRun::Plain(plain)}).ShownText() == plain);
    }

    // The start of the text read as markup.
    const std::string_view markup = text.substr(0, MaxMarkupBytes);
    const ParsedText whole = RichText::Parse(markup);
    (void)RichText::Strip(markup);
    (void)Bidi::BaseDirection(markup);
    const std::string visual = Bidi::ToVisual(markup, direction);
    // The visual markup is markup again.
    (void)RichText::Parse(visual);
    (void)Bidi::ToVisualPlain(text, direction);
    (void)whole;
    return 0;
}
