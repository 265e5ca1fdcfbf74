#include "engine/ui/Text.h"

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
    _runs = std::move(runs);
    _parsed.reset();
}

void Text::SetRichText(bool richText) {
    _richText = richText;
    _parsed.reset();
}

const ParsedText& Text::Parsed() const {
    if (!_parsed) _parsed = RichText::Parse(_runs, _richText);
    return *_parsed;
}

} // namespace Engine::Ui
