#pragma once
#include "engine/ui/RichText.h"

#include <string>
#include <string_view>

// Right-to-left presentation. Texts hold logical order; these functions give the visual order a presenter
// draws, left to right: the bidirectional algorithm, with the base direction taken from the first strong
// character (markup skipped), applied to each line (a line ends at "\n" or <br>), brackets mirrored in
// right-to-left runs, and Arabic and Persian letters joined into their presentation forms.
//
// Markup is never reordered as characters: style tags are kept around the characters they apply to, and each
// sprite moves as one neutral object, so it stays next to the words it was written beside.
namespace Engine::Ui::Bidi {

enum class Direction { Auto, LeftToRight, RightToLeft };

// The direction of the first strong character of the shown text; LeftToRight when there is none.
Direction BaseDirection(const ParsedText& text);
Direction BaseDirection(std::string_view markup);

// Markup in, markup out: sprite and line-break tags as written, style tags re-opened and closed around each
// visual piece, literal "<" escaped.
std::string ToVisual(std::string_view markup, Direction direction = Direction::Auto);
std::string ToVisualMarkup(const ParsedText& text, Direction direction = Direction::Auto);
// The shown text (ParsedText::ShownText) in visual order; sprites as "[sprite N]".
std::string ToVisualShown(const ParsedText& text, Direction direction = Direction::Auto);
// Text without markup.
std::string ToVisualPlain(std::string_view text, Direction direction = Direction::Auto);

} // namespace Engine::Ui::Bidi
