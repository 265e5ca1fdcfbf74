#pragma once
#include "engine/core/Color.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Ui {

// A piece of a text: markup (tags are read) or plain (shown exactly as written). Whatever a player wrote is a
// plain run; tags the client adds itself, such as a badge after a name, are a markup run.
struct TextRun {
    std::string text;
    bool isMarkup = false;
    static TextRun Plain(std::string text) { return {std::move(text), false}; }
    static TextRun Markup(std::string text) { return {std::move(text), true}; }
};

// The style in force at a piece of text, from the tags opened before it.
struct TextStyle {
    bool bold = false;
    bool italic = false;
    std::optional<Engine::Color> color;
    std::string size; // as written in the tag ("24", "+2", "120%"); empty when none
};

struct TextElement {
    enum class Kind { Text, Sprite, LineBreak };
    Kind kind = Kind::Text;
    std::string text;                  // Text: the characters shown
    int spriteIndex = -1;              // Sprite
    std::string source;                // Sprite and LineBreak: the tag as written
    std::vector<std::string> openTags; // the style tags in force, as written, outermost first
    TextStyle style;
};

// A text read into what is drawn: runs of characters with their style, sprites and line breaks.
struct ParsedText {
    std::vector<TextElement> elements;
    // Markup removed, each sprite written "[sprite N]", each <br> as "\n".
    std::string ShownText() const;
    // The sprite indices, in logical order.
    std::vector<int> Sprites() const;
};

// The tag language of texts:
//   <sprite index=N> and <sprite=N>   an inline sprite (0 is the coin, 1 the VIP badge)
//   <color=#RRGGBB> or #RRGGBBAA, </color>
//   <b> </b>, <i> </i>, <size=...> </size>
//   <br>                              a line break
//   <noparse> ... </noparse>          everything up to the closing tag is literal
// Tag names are case-insensitive. A closing tag with nothing to close is hidden. Anything else between "<"
// and ">" is not a tag and shows as typed; so does a "<" without a ">".
namespace RichText {

// Makes every "<" of s literal, so that s shows exactly as written even inside markup. The result can be
// concatenated with markup of the client's own.
std::string Escape(std::string_view s);

ParsedText Parse(std::string_view markup);
// Reads the runs in order; styles opened in a markup run carry over the runs that follow. With richText
// off, markup runs are literal too.
ParsedText Parse(const std::vector<TextRun>& runs, bool richText = true);

// Parse(markup).ShownText().
std::string Strip(std::string_view markup);

} // namespace RichText

} // namespace Engine::Ui
