#pragma once
#include "engine/ui/Bidi.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RichText.h"

#include <optional>
#include <string>
#include <vector>

namespace Engine::Ui {

// A text on screen. Its value is a list of runs: SetText makes one markup run, SetPlainText one plain run
// (for whole values a player wrote: chat lines, answers, bios, group names), and SetRuns mixes them, such
// as a player's name as a plain run followed by the client's own badge as markup. With rich text off, every
// run is shown as written.
class Text : public Graphic {
public:
    // The value as set, its runs joined. (A getter named after the class is not possible in C++.)
    std::string GetText() const;
    void SetText(std::string markup);
    void SetPlainText(std::string text);
    void SetRuns(std::vector<TextRun> runs);
    const std::vector<TextRun>& Runs() const { return _runs; }

    // On by default.
    bool IsRichText() const { return _richText; }
    void SetRichText(bool richText);

    // What is drawn, in logical order: markup removed, sprites written "[sprite N]", <br> as "\n".
    std::string ShownText() const { return Parsed().ShownText(); }
    // The sprite indices shown, in logical order.
    std::vector<int> Sprites() const { return Parsed().Sprites(); }
    const ParsedText& Parsed() const;
    // The shown text in visual order (right-to-left runs reordered and joined).
    std::string VisualText(Bidi::Direction direction = Bidi::Direction::Auto) const {
        return Bidi::ToVisualShown(Parsed(), direction);
    }

private:
    std::vector<TextRun> _runs;
    bool _richText = true;
    mutable std::optional<ParsedText> _parsed;
};

} // namespace Engine::Ui
