/*
 * Reads marked-up text into elements in one pass from left to right. Parser cuts out what might be
 * a tag, ReadTag decides whether it is one, and Apply then changes the stack of open styles or
 * adds a sprite or line break; other characters become literal text. An element copies the styles
 * open at its point, so later tags do not alter it. Malformed markup raises no error and is shown
 * as typed.
 */
#include "engine/ui/RichText.h"
#include "engine/ui/ColorUtility.h"

#include <cctype>

namespace Engine::Ui {

std::string ParsedText::ShownText() const {
    std::string out;
    for (const auto& e : elements) {
        switch (e.kind) {
        case TextElement::Kind::Text:
            out += e.text;
            break;
        case TextElement::Kind::Sprite:
            out.append("[sprite ").append(std::to_string(e.spriteIndex)).append("]");
            break;
        case TextElement::Kind::LineBreak:
            out += "\n";
            break;
        }
    }
    return out;
}

std::vector<int> ParsedText::Sprites() const {
    std::vector<int> out;
    for (const auto& e : elements)
        if (e.kind == TextElement::Kind::Sprite) out.push_back(e.spriteIndex);
    return out;
}

namespace {

constexpr std::string_view NOPARSE_CLOSE = "</noparse>";

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast matters for bytes above 127, as in UTF-8 text: where char is signed they are
    // negative, and tolower is undefined for such values.
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view Unquote(std::string_view v) {
    // The length check keeps a single quote character from counting as both the opening and the
    // closing one.
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') return v.substr(1, v.size() - 2);
    return v;
}

bool IsDigits(std::string_view v, size_t maxLength) {
    if (v.empty() || v.size() > maxLength) return false;
    for (char c : v)
        if (c < '0' || c > '9') return false;
    return true;
}

// "24", "+2", "-1.5", "120%", "1.5em", "30px".
bool IsSizeValue(std::string_view v) {
    // One optional sign, then digits with at most one dot, then the unit. At least one digit is
    // needed, so "+" and "." fail while ".5" passes. "1.2.3" stops at the second dot and fails
    // because ".3" is not a unit.
    size_t i = 0;
    if (i < v.size() && (v[i] == '+' || v[i] == '-')) ++i;
    size_t digits = 0;
    bool dot = false;
    for (; i < v.size(); ++i) {
        if (v[i] >= '0' && v[i] <= '9')
            ++digits;
        else if (v[i] == '.' && !dot)
            dot = true;
        else
            break;
    }
    if (digits == 0) return false;
    std::string_view unit = v.substr(i);
    return unit.empty() || unit == "%" || unit == "em" || unit == "px";
}

struct Tag {
    enum class Kind { Open, Close, Sprite, LineBreak, NoparseOpen, NoparseClose };
    Kind kind;
    std::string name; // Open and Close: b, i, color, size
    int sprite = -1;
    std::optional<Engine::Color> color;
    std::string size;
    static Tag Of(Kind kind, std::string name = {}) {
        Tag t;
        t.kind = kind;
        t.name = std::move(name);
        return t;
    }
};

// Reads what lies between "<" and ">"; none when it is not a tag of the language.
std::optional<Tag> ReadTag(std::string_view content) {
    const std::string lower = Lower(content);
    std::string_view l = lower;
    // The lowercased name goes into the tag, so a style opened in capitals is still found by a
    // closing tag in small letters.
    if (l == "b" || l == "i") return Tag::Of(Tag::Kind::Open, lower);
    if (l == "/b" || l == "/i" || l == "/color" || l == "/size")
        return Tag::Of(Tag::Kind::Close, lower.substr(1));
    if (l == "br" || l == "br/") return Tag::Of(Tag::Kind::LineBreak);
    if (l == "noparse") return Tag::Of(Tag::Kind::NoparseOpen);
    if (l == "/noparse") return Tag::Of(Tag::Kind::NoparseClose);
    if (l.starts_with("color=")) {
        auto color = ColorUtility::ParseHex(Unquote(content.substr(6)));
        if (!color) return std::nullopt;
        Tag t = Tag::Of(Tag::Kind::Open, "color");
        t.color = color;
        return t;
    }
    if (l.starts_with("size=")) {
        std::string_view v = Unquote(content.substr(5));
        // Only the check uses lowercase, so "1.5EM" is accepted and the tag keeps the value as it
        // was typed, without its quotes.
        if (!IsSizeValue(Lower(v))) return std::nullopt;
        Tag t = Tag::Of(Tag::Kind::Open, "size");
        t.size = std::string(v);
        return t;
    }
    if (l.starts_with("sprite")) {
        std::string_view rest = l.substr(6);
        std::string_view value;
        if (rest.starts_with("=")) {
            value = rest.substr(1);
        } else {
            size_t spaces = 0;
            while (spaces < rest.size() && rest[spaces] == ' ')
                ++spaces;
            // At least one space must stand between the name and "index=", so "spriteindex=1" is
            // not a tag, while "sprite=1" was already handled above.
            if (spaces == 0) return std::nullopt;
            rest = rest.substr(spaces);
            if (!rest.starts_with("index=")) return std::nullopt;
            value = rest.substr(6);
        }
        value = Unquote(value);
        // Six digits at most, so the largest index is 999999 and stoi can neither overflow nor
        // throw. A sign, a space or an empty value fails as well.
        if (!IsDigits(value, 6)) return std::nullopt;
        Tag t = Tag::Of(Tag::Kind::Sprite);
        t.sprite = std::stoi(std::string(value));
        return t;
    }
    return std::nullopt;
}

// Finds the next closing noparse tag at or after from, in any letter case, and gives npos when
// there is none. Other tags on the way are passed over, which makes them literal.
size_t FindNoparseClose(std::string_view s, size_t from) {
    for (size_t i = s.find('<', from); i != std::string_view::npos; i = s.find('<', i + 1))
        if (s.size() - i >= NOPARSE_CLOSE.size() && Lower(s.substr(i, NOPARSE_CLOSE.size())) == NOPARSE_CLOSE)
            return i;
    return std::string_view::npos;
}

// Holds the open styles and the noparse state between calls, so several pieces fed in turn to
// Literal and Markup read as one text.
class Parser {
public:
    void Literal(std::string_view text) {
        if (text.empty()) return;
        if (!_out.elements.empty()) {
            TextElement& last = _out.elements.back();
            // Text joins the element before it when the same tags are open. Markup emits a stray
            // bracket as a piece of its own, and without this "a < b" would become three elements
            // instead of one. Tags are compared as written, so two spellings of one style stay
            // apart.
            if (last.kind == TextElement::Kind::Text && last.openTags == OpenTags()) {
                last.text += text;
                return;
            }
        }
        TextElement e = Styled(TextElement::Kind::Text);
        e.text = std::string(text);
        _out.elements.push_back(std::move(e));
    }

    void Markup(std::string_view s) {
        size_t i = 0;
        while (i < s.size()) {
            // The flag outlives the call: a noparse left open makes the rest of this piece
            // literal, and the start of the next piece given to Markup too, until a closing tag
            // turns up.
            if (_noparse) {
                const size_t close = FindNoparseClose(s, i);
                if (close == std::string_view::npos) {
                    Literal(s.substr(i));
                    return;
                }
                Literal(s.substr(i, close - i));
                i = close + NOPARSE_CLOSE.size();
                _noparse = false;
                continue;
            }
            if (s[i] != '<') {
                const size_t next = s.find('<', i);
                const size_t end = next == std::string_view::npos ? s.size() : next;
                Literal(s.substr(i, end - i));
                i = end;
                continue;
            }
            const size_t close = s.find('>', i + 1);
            if (close != std::string_view::npos) {
                std::string_view content = s.substr(i + 1, close - i - 1);
                // A second opening bracket before the closing one means that the first was
                // ordinary text. In "1 < 2" followed by a bold tag, the first bracket is shown as
                // typed and the bold tag is still read.
                if (content.find('<') == std::string_view::npos) {
                    if (auto tag = ReadTag(content)) {
                        Apply(*tag, s.substr(i, close - i + 1));
                        i = close + 1;
                        continue;
                    }
                }
            }
            Literal("<");
            // Moves on by just the bracket, so that a real tag starting later in the rejected
            // stretch is still found.
            ++i;
        }
    }

    // Moves the result out, so it must be the last call on a parser.
    ParsedText Take() { return std::move(_out); }

private:
    struct Open {
        std::string name;
        std::string source;
        Tag tag;
    };

    std::vector<std::string> OpenTags() const {
        std::vector<std::string> out;
        out.reserve(_stack.size());
        for (const auto& o : _stack)
            out.push_back(o.source);
        return out;
    }

    TextElement Styled(TextElement::Kind kind) const {
        TextElement e;
        e.kind = kind;
        e.openTags = OpenTags();
        // Runs from the outermost tag to the innermost, so an inner color or size wins over an
        // outer one. Since the style is worked out from the stack for each element, the outer
        // value returns once the inner tag is closed.
        for (const auto& o : _stack) {
            if (o.name == "b") e.style.bold = true;
            if (o.name == "i") e.style.italic = true;
            if (o.name == "color") e.style.color = o.tag.color;
            if (o.name == "size") e.style.size = o.tag.size;
        }
        return e;
    }

    void Apply(const Tag& tag, std::string_view source) {
        switch (tag.kind) {
        case Tag::Kind::Open:
            _stack.push_back(Open{tag.name, std::string(source), tag});
            break;
        case Tag::Kind::Close:
            // Searches from the innermost tag and removes just the nearest of that name, wherever
            // it sits. Styles may therefore overlap: after b, i and a closing b, the italic stays
            // in force. With no match the stack is unchanged.
            for (size_t k = _stack.size(); k-- > 0;)
                if (_stack[k].name == tag.name) {
                    _stack.erase(_stack.begin() + static_cast<std::ptrdiff_t>(k));
                    break;
                }
            break;
        case Tag::Kind::Sprite: {
            TextElement e = Styled(TextElement::Kind::Sprite);
            e.spriteIndex = tag.sprite;
            e.source = std::string(source);
            _out.elements.push_back(std::move(e));
            break;
        }
        case Tag::Kind::LineBreak: {
            TextElement e = Styled(TextElement::Kind::LineBreak);
            e.source = std::string(source);
            _out.elements.push_back(std::move(e));
            break;
        }
        case Tag::Kind::NoparseOpen:
            _noparse = true;
            break;
        case Tag::Kind::NoparseClose:
            break; // nothing open: hidden
        }
    }

    ParsedText _out;
    std::vector<Open> _stack;
    bool _noparse = false;
};

} // namespace

namespace RichText {

std::string Escape(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        // Each bracket gets a noparse pair of its own, so a closing noparse tag inside s is broken
        // up too and cannot end the literal stretch early.
        if (c == '<')
            out += "<noparse><</noparse>";
        else
            out += c;
    }
    return out;
}

ParsedText Parse(std::string_view markup) {
    Parser p;
    p.Markup(markup);
    return p.Take();
}

ParsedText Parse(const std::vector<TextRun>& runs, bool richText) {
    // One parser serves all the runs, which is what carries styles from one to the next. A plain
    // run takes on the open styles but its tags are not read, and a tag split between two runs is
    // not recognised, since each is scanned separately.
    Parser p;
    for (const auto& run : runs) {
        if (run.isMarkup && richText)
            p.Markup(run.text);
        else
            p.Literal(run.text);
    }
    return p.Take();
}

std::string Strip(std::string_view markup) {
    return Parse(markup).ShownText();
}

} // namespace RichText

} // namespace Engine::Ui
