/*
 * Turns rich text from logical order into the order in which it is drawn from left to right, using
 * ICU. Split cuts the parsed text into lines of units that remember their style, ParaLevel picks
 * one base direction for the whole text, and Reorder shapes, reorders and mirrors one line at a
 * time. The public functions then write the units out, either with markup or as shown text. Style
 * tags are rebuilt on the way, because neighbours in logical order may end up apart.
 */
#include "engine/ui/Bidi.h"
#include "engine/ui/detail/Utf8.h"

#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/ushape.h>

#include <map>
#include <memory>
#include <vector>

namespace Engine::Ui::Bidi {
namespace {

// Stands in for a sprite while ICU reorders the line. It is a neutral character, so a sprite takes
// its direction from the text around it.
constexpr char16_t OBJECT_REPLACEMENT = 0xFFFC;

// One thing drawn: a code point, or a sprite that moves as a whole.
struct Unit {
    char32_t cp = 0;     // code point (OBJECT_REPLACEMENT for a sprite)
    bool object = false; // a sprite
    std::string markup;  // sprite: its tag as written
    std::string shown;   // sprite: "[sprite N]"
    int style = 0;       // index into the style table
};

struct Line {
    std::vector<Unit> units;
    std::string breakMarkup; // what ended the line ("\n" or the <br> tag); empty for the last line
};

struct Lines {
    std::vector<Line> lines;
    std::vector<std::vector<std::string>> styles; // open tags, outermost first
};

// The direction marks, embeddings, overrides and isolates. They steer the reordering but are not
// drawn, so Reorder drops them only after ICU has seen them.
bool IsBidiControl(char32_t cp) {
    return cp == 0x200E || cp == 0x200F || cp == 0x061C || (cp >= 0x202A && cp <= 0x202E) ||
           (cp >= 0x2066 && cp <= 0x2069);
}

std::string SpriteLabel(int index) {
    std::string out = "[sprite ";
    out.append(std::to_string(index)).append("]");
    return out;
}

// Returns at least one line, even for empty text, and a break at the very end leaves an empty last
// line.
Lines Split(const ParsedText& text) {
    Lines out;
    out.lines.emplace_back();
    std::map<std::vector<std::string>, int> styleIds;
    // Equal tag lists share one index into styles, so a unit carries a number rather than its own
    // copy of the tags.
    auto styleOf = [&](const std::vector<std::string>& tags) {
        auto [it, inserted] = styleIds.emplace(tags, static_cast<int>(out.styles.size()));
        if (inserted) out.styles.push_back(tags);
        return it->second;
    };
    for (const auto& e : text.elements) {
        const int style = styleOf(e.openTags);
        switch (e.kind) {
        case TextElement::Kind::Text:
            // The loop has no step of its own; NextCodePoint moves i forward.
            for (size_t i = 0; i < e.text.size();) {
                const char32_t cp = Detail::NextCodePoint(e.text, i);
                if (cp == U'\n') {
                    out.lines.back().breakMarkup = std::string(1, '\n');
                    out.lines.emplace_back();
                    continue;
                }
                out.lines.back().units.push_back(Unit{cp, false, {}, {}, style});
            }
            break;
        case TextElement::Kind::Sprite:
            out.lines.back().units.push_back(
                Unit{OBJECT_REPLACEMENT, true, e.source, SpriteLabel(e.spriteIndex), style});
            break;
        case TextElement::Kind::LineBreak:
            // The tag is kept as written, so that the markup output can repeat it exactly.
            out.lines.back().breakMarkup = e.source;
            out.lines.emplace_back();
            break;
        }
    }
    return out;
}

void AppendUtf16(std::u16string& out, char32_t cp) {
    // Code points beyond 16 bits become a surrogate pair: 0x1F600 less 0x10000 is 0xF600, which
    // splits into 0xD83D and 0xDE00.
    if (cp >= 0x10000) {
        cp -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (cp >> 10));
        out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
        out += static_cast<char16_t>(cp);
    }
}

// The first strongly directional character of the whole text decides, so an opening line of digits
// leaves the choice to a later line. Sprites are left out, and text without such a character
// counts as left to right.
Direction Detect(const Lines& layout) {
    std::u16string all;
    for (const auto& line : layout.lines)
        for (const auto& u : line.units)
            if (!u.object) AppendUtf16(all, u.cp);
    if (all.empty()) return Direction::LeftToRight;
    const UBiDiDirection d =
        ubidi_getBaseDirection(reinterpret_cast<const UChar*>(all.data()), static_cast<int32_t>(all.size()));
    return d == UBIDI_RTL ? Direction::RightToLeft : Direction::LeftToRight;
}

// Lets unique_ptr close the ICU object on every way out of Reorder.
struct BidiCloser {
    void operator()(UBiDi* b) const { ubidi_close(b); }
};

// A visual piece: the unit, and the code point to draw for it (shaped, mirrored).
struct VisualUnit {
    // Points into the Line given to Reorder, so that line must outlive the result.
    const Unit* unit;
    char32_t drawn;
};

// ICU counts in UTF-16 code units, so logical, owner, shaped, visualMap and levels are all indexed
// that way, and owner leads back to the unit. Shaping and reordering both start from the same
// logical text and are combined in the last loop.
std::vector<VisualUnit> Reorder(const Line& line, UBiDiLevel paraLevel) {
    std::vector<VisualUnit> out;
    std::u16string logical;
    std::vector<int> owner; // unit index of each code unit
    for (size_t k = 0; k < line.units.size(); ++k) {
        const Unit& u = line.units[k];
        const size_t before = logical.size();
        AppendUtf16(logical, u.object ? OBJECT_REPLACEMENT : u.cp);
        // A surrogate pair adds two entries with the same unit index.
        owner.insert(owner.end(), logical.size() - before, static_cast<int>(k));
    }
    const auto length = static_cast<int32_t>(logical.size());
    if (length == 0) return out;
    const UChar* src = reinterpret_cast<const UChar*>(logical.data());

    // Joining forms, in logical order; a lam-alef ligature leaves a space where its alef was.
    std::u16string shaped(logical.size(), u'\0');
    UErrorCode err = U_ZERO_ERROR;
    // The fixed-length option keeps shaped aligned with logical, index for index; a shorter result
    // would break the lookups below.
    u_shapeArabic(src, length, reinterpret_cast<UChar*>(shaped.data()), length,
                  U_SHAPE_LETTERS_SHAPE | U_SHAPE_TEXT_DIRECTION_LOGICAL | U_SHAPE_LENGTH_FIXED_SPACES_NEAR,
                  &err);
    // If shaping fails, the letters are still reordered, in their plain forms.
    if (U_FAILURE(err)) shaped = logical;

    std::vector<int32_t> visualMap(logical.size());
    std::vector<UBiDiLevel> levels(logical.size(), paraLevel);
    err = U_ZERO_ERROR;
    std::unique_ptr<UBiDi, BidiCloser> bidi(ubidi_openSized(length, 0, &err));
    // ICU keeps a pointer to the text instead of copying it, so logical must stay unchanged while
    // bidi is in use.
    if (U_SUCCESS(err)) ubidi_setPara(bidi.get(), src, length, paraLevel, nullptr, &err);
    if (U_SUCCESS(err)) ubidi_getVisualMap(bidi.get(), visualMap.data(), &err);
    if (U_SUCCESS(err)) {
        const UBiDiLevel* l = ubidi_getLevels(bidi.get(), &err);
        if (U_SUCCESS(err)) levels.assign(l, l + length);
    }
    // A failure in any of the steps above falls back to logical order, so the line is still drawn
    // in full.
    if (U_FAILURE(err)) {
        for (int32_t i = 0; i < length; ++i)
            visualMap[static_cast<size_t>(i)] = i;
    }

    std::vector<bool> emitted(line.units.size(), false);
    for (int32_t v = 0; v < length; ++v) {
        const int32_t logicalIndex = visualMap[static_cast<size_t>(v)];
        if (logicalIndex < 0 || logicalIndex >= length) continue;
        const auto k = static_cast<size_t>(owner[static_cast<size_t>(logicalIndex)]);
        if (emitted[k]) continue; // the other half of a surrogate pair
        emitted[k] = true;
        const Unit& u = line.units[k];
        if (u.object) {
            out.push_back({&u, u.cp});
            continue;
        }
        if (IsBidiControl(u.cp)) continue;
        // The first code unit of this unit, in logical order.
        size_t first = static_cast<size_t>(logicalIndex);
        // In a right-to-left run the second half of a pair can come up first, while shaped and
        // levels are read at the first half.
        while (first > 0 && static_cast<size_t>(owner[first - 1]) == k)
            --first;
        char32_t drawn = u.cp;
        // A larger code point fills two places in shaped, so neither alone is the character and
        // the original is kept.
        if (u.cp < 0x10000) {
            const char16_t s = shaped[first];
            if (s == u' ' && u.cp != U' ') continue; // the place the ligature's alef left
            drawn = s;
        }
        // An odd level means right to left, where an opening bracket has to be drawn as its mirror
        // image.
        if ((levels[first] & 1) != 0 && u_isMirrored(static_cast<UChar32>(drawn)))
            drawn = static_cast<char32_t>(u_charMirror(static_cast<UChar32>(drawn)));
        out.push_back({&u, drawn});
    }
    return out;
}

// The level is 1 for right to left and 0 otherwise. It applies to all lines, so an English line
// within Hebrew text still gets a right-to-left base.
UBiDiLevel ParaLevel(const Lines& layout, Direction direction) {
    if (direction == Direction::Auto) direction = Detect(layout);
    return direction == Direction::RightToLeft ? 1 : 0;
}

// Skips the opening bracket and stops at the first value, space or end, in lower case:
// "<Color=red>" gives "color".
std::string TagName(const std::string& openTag) {
    std::string name;
    for (size_t i = 1; i < openTag.size(); ++i) {
        const char c = openTag[i];
        if (c == '=' || c == '>' || c == ' ') break;
        name += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return name;
}

// Emits the tags that take the open styles from `current` to `target`.
void MoveStyle(std::string& out, std::vector<std::string>& current, const std::vector<std::string>& target) {
    // Tags nest, so only those after the shared outer part change, closed from the innermost out.
    // Going from <b><i> to <b><u> writes </i><u>.
    size_t common = 0;
    while (common < current.size() && common < target.size() && current[common] == target[common])
        ++common;
    while (current.size() > common) {
        out += "</" + TagName(current.back()) + ">";
        current.pop_back();
    }
    for (size_t k = common; k < target.size(); ++k) {
        out += target[k];
        current.push_back(target[k]);
    }
}

} // namespace

Direction BaseDirection(const ParsedText& text) {
    return Detect(Split(text));
}

Direction BaseDirection(std::string_view markup) {
    return BaseDirection(RichText::Parse(markup));
}

std::string ToVisualMarkup(const ParsedText& text, Direction direction) {
    const Lines layout = Split(text);
    const UBiDiLevel level = ParaLevel(layout, direction);
    static const std::vector<std::string> NO_STYLE;
    std::string out;
    for (const auto& line : layout.lines) {
        // Each line starts with no open tags and closes its own before the break, so no style
        // spans two lines of output.
        std::vector<std::string> open;
        for (const VisualUnit& v : Reorder(line, level)) {
            MoveStyle(out, open, layout.styles[static_cast<size_t>(v.unit->style)]);
            // The bracket test looks at the drawn character because a '>' in a right-to-left run
            // is mirrored into '<', which a later parse would otherwise take for a tag.
            if (v.unit->object)
                out += v.unit->markup;
            else if (v.drawn == U'<')
                out += "<noparse><</noparse>";
            else
                Detail::AppendUtf8(out, v.drawn);
        }
        MoveStyle(out, open, NO_STYLE);
        out += line.breakMarkup;
    }
    return out;
}

std::string ToVisual(std::string_view markup, Direction direction) {
    return ToVisualMarkup(RichText::Parse(markup), direction);
}

// Leaves out the style tags, shows a sprite by its label and writes each kind of break as a
// newline.
std::string ToVisualShown(const ParsedText& text, Direction direction) {
    const Lines layout = Split(text);
    const UBiDiLevel level = ParaLevel(layout, direction);
    std::string out;
    for (const auto& line : layout.lines) {
        for (const VisualUnit& v : Reorder(line, level)) {
            if (v.unit->object)
                out += v.unit->shown;
            else
                Detail::AppendUtf8(out, v.drawn);
        }
        // Only the last line has an empty breakMarkup, so no newline is added after it.
        if (!line.breakMarkup.empty()) out += "\n";
    }
    return out;
}

std::string ToVisualPlain(std::string_view text, Direction direction) {
    return ToVisualShown(RichText::Parse({TextRun::Plain(std::string(text))}), direction);
}

} // namespace Engine::Ui::Bidi
