/*
 * Keeps the value as runs and parses it on demand: the first Parsed after a change builds the
 * result, and later calls reuse it.
 */
#include "engine/ui/Text.h"

#include <algorithm>

namespace Engine::Ui {

std::string Text::GetText() const {
    std::string out;
    for (const auto& run : _runs)
        out += run.text;
    return out;
}

void Text::SetText(std::string markup) {
    SetRuns({TextRun::Markup(std::move(markup))});
}

void Text::SetPlainText(std::string text) {
    SetRuns({TextRun::Plain(std::move(text))});
}

void Text::SetRuns(std::vector<TextRun> runs) {
    // The kind counts as well as the characters, so the same string set as plain instead of markup
    // is a change. An equal value keeps the parse.
    const bool same = std::equal(runs.begin(), runs.end(), _runs.begin(), _runs.end(),
                                 [](const TextRun& a, const TextRun& b) {
                                     return a.isMarkup == b.isMarkup && a.text == b.text;
                                 });
    if (same) return;
    _runs = std::move(runs);
    _parsed.reset();
    MarkContent();
}

void Text::SetRichText(bool richText) {
    if (richText == _richText) return;
    _richText = richText;
    MarkContent();
    _parsed.reset();
}

const ParsedText& Text::Parsed() const {
    if (!_parsed) _parsed = RichText::Parse(_runs, _richText);
    // The reference points into the cache, so it must not be kept past the next change of the runs
    // or of rich text.
    return *_parsed;
}

} // namespace Engine::Ui
