/*
 * Shows the engine's scenes in an SDL window and turns the window's mouse, wheel, keyboard and
 * clipboard input into actions on the engine's UI. WindowLayout computes a frame, a list of items
 * with boxes, clips and alphas in canvas units; drawing walks it from back to front, and clicks
 * and scrolls are looked up in the same list. PumpEvents brings that layout up to date before it
 * handles input, while OnFrame lays out, draws and presents only when something changed, and asks
 * for a later wake-up when it puts a frame off. Rendered texts, text heights, sprites and fonts
 * are kept in caches inside Impl, which also owns the SDL handles and releases them in dependency
 * order.
 */
#include "app/WindowPresenter.h"
#include "app/WindowArt.h"
#include "app/WindowDisplay.h"
#include "engine/core/Clock.h"
#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/RectTransform.h"
#include "engine/core/ScreenChanges.h"
#include "engine/core/Scenes.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/text/Utf8.h"
#include "engine/ui/Bidi.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RichText.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiInput.h"
#include "foundation/BasePopup.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <unordered_map>

#include <poll.h>

namespace App {
namespace {

namespace Ui = Engine::Ui;
using Engine::SceneObject;
using WindowLayout::Box;
using WindowLayout::CANVAS_HEIGHT;
using WindowLayout::CANVAS_WIDTH;

constexpr int BASE_FONT = 44;     // canvas units
// Reaching this count starts a sweep of old texts before the next one is added. It is no hard cap:
// texts used in the latest frames stay, however many there are.
constexpr int TEXT_CACHE_LIMIT = 600;
constexpr float DRAG_START = 20;  // canvas units the pointer moves before a press becomes a drag
const Engine::Color BACKGROUND{0.11f, 0.14f, 0.22f, 1};
const Engine::Color ACCENT{0.23f, 0.51f, 0.96f, 1};
const Engine::Color CARD{1, 1, 1, 0.08f};
const Engine::Color FIELD{0.06f, 0.08f, 0.14f, 1};
const Engine::Color PANEL{0.17f, 0.21f, 0.32f, 1};

// Tried in order; the first file that exists is used, and the constructor throws when none does.
const char* const FONT_PATHS[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
};
// The last entry is the regular face, so bold text still has a font where the bold file is not
// installed.
const char* const BOLD_FONT_PATHS[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};

using WindowLayout::Enabled;

// Clamping comes first, so a colour above 1 saturates instead of wrapping around in eight bits:
// 0.5 gives 128 and 1.7 gives 255.
uint8_t Byte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255));
}

// Rounds outwards so that a fractional box is covered completely: x 10.4 with width 5.2 ends at
// 15.6 and becomes x 10, width 6. A negative width or height becomes 0.
SDL_Rect ToRect(const Box& b) {
    const int x0 = static_cast<int>(std::floor(b.x)), y0 = static_cast<int>(std::floor(b.y));
    const int x1 = static_cast<int>(std::ceil(b.x + b.w)), y1 = static_cast<int>(std::ceil(b.y + b.h));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// A size tag's value against the base size: "24", "+2", "-4", "120%".
int FontSize(const std::string& tag) {
    // No size tag around the text.
    if (tag.empty()) return BASE_FONT;
    try {
        // std::stof stops at the percent sign, so "120%" gives 44 * 120 / 100 = 52.8, cut to 52.
        if (tag.back() == '%') return std::clamp(static_cast<int>(BASE_FONT * std::stof(tag) / 100), 8, 200);
        // std::stoi reads the sign too, so one addition serves both: "+2" gives 46 and "-4" gives
        // 40.
        if (tag.front() == '+' || tag.front() == '-') return std::clamp(BASE_FONT + std::stoi(tag), 8, 200);
        return std::clamp(std::stoi(tag), 8, 200);
    } catch (const std::exception&) {
        // The conversions throw on words and on numbers out of range; such a tag leaves the text
        // at the base size.
        return BASE_FONT;
    }
}

// Takes the bare name out of a whole opening tag: skips the bracket at index 0 and stops at the
// value, a space or the closing bracket. Lower case makes the closing tag that ToMarkup builds the
// same for any spelling.
std::string TagName(const std::string& tag) {
    std::string name;
    for (size_t i = 1; i < tag.size() && tag[i] != '=' && tag[i] != '>' && tag[i] != ' '; ++i)
        name += static_cast<char>(std::tolower(static_cast<unsigned char>(tag[i])));
    return name;
}

// Markup that shows exactly these elements.
std::string ToMarkup(const std::vector<Ui::TextElement>& elements) {
    std::string out;
    for (const auto& e : elements) {
        // A sprite goes back as the markup it was parsed from, without the tags around it.
        if (e.kind == Ui::TextElement::Kind::Sprite) {
            out += e.source;
            continue;
        }
        // Line breaks are dropped here; Lines has already split the text at them.
        if (e.kind != Ui::TextElement::Kind::Text) continue;
        // Each element opens and closes all its own tags, so a line cut from the middle of a bold
        // or coloured run is still complete markup by itself.
        for (const auto& t : e.openTags)
            out += t;
        // The result is parsed again, so literal characters that look like a tag have to be
        // escaped.
        out += Ui::RichText::Escape(e.text);
        // Closed in reverse order to keep the tags properly nested.
        for (auto it = e.openTags.rbegin(); it != e.openTags.rend(); ++it)
            out += "</" + TagName(*it) + ">";
    }
    return out;
}

// The marks that steer the direction of a text are not drawn (the order is already the drawn one).
std::string WithoutDirectionMarks(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The length of a UTF-8 character from its first byte: 0xD9, which starts an Arabic
        // letter, gives 2 and 0xE2 gives 3. At the end of the string substr shortens a cut-off
        // character by itself.
        const size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        const std::string_view ch = std::string_view(s).substr(i, n);
        // UTF-8 bytes sort in the same order as code points, so whole ranges of marks can be
        // compared as strings.
        const bool mark = ch == "\u200E" || ch == "\u200F" || ch == "\u061C" ||
                          (ch >= "\u202A" && ch <= "\u202E") || (ch >= "\u2066" && ch <= "\u2069");
        if (!mark && ch != "\r") out += ch;
        i += n;
    }
    return out;
}

// Start is the side where the text begins: left for a left-to-right text, right for a
// right-to-left one.
enum class Align { Start, Centre };

// One text rendered into a texture. Copies share the texture pointer; the entry in the texts cache
// is the owner, and EvictTexts or the destructor of Impl destroys it.
struct TextBlock {
    // Null when SDL could not make the surface or the texture. Such a block is cached as well, so
    // DrawText has to check.
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    bool rightToLeft = false;
    // The frameNumber of the last frame that asked for this block; EvictTexts goes by it.
    int64_t lastUsed = 0;
};

} // namespace

struct WindowPresenter::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::map<int, TTF_Font*> fonts; // by size * 2 + bold
    std::string fontPath, boldFontPath;
    // A null entry records a picture that could not be made, so it is not tried again on each
    // frame.
    std::unordered_map<std::string, SDL_Texture*> sprites;
    std::unordered_map<std::string, SDL_Surface*> spriteSurfaces; // for sprites inside texts
    std::unordered_map<std::string, TextBlock> texts;
    // The last computed layout. Drawing, hit tests and scrolling read it without refreshing it, so
    // their callers have to do that first.
    WindowLayout::Frame frame;
    // Advanced by every Draw; the age of a cached text is measured against it.
    int64_t frameNumber = 0;
    int64_t drawn = 0;
    // Canvas units the page is scrolled down, 0 at the top. Layout and Scroll keep it within the
    // content's height.
    float pageScroll = 0;
    // the pointer
    Engine::Ref<SceneObject> pressed;
    // Canvas units, as SDL converts the positions of button and motion events once the renderer
    // has a logical size.
    float pressX = 0, pressY = 0, lastY = 0;
    // Once set, dragging lasts until the button is released, and that release then clicks nothing.
    bool pointerDown = false, dragging = false;
    Engine::Ref<SceneObject> scrolling; // the scroll view a drag moves, null for the page
    // Mirrors the last SDL_StartTextInput or SDL_StopTextInput call, so that OnFrame makes one
    // only when the focus changes.
    bool textInputOn = false;
    // Set by OnFrame alone; pictures presented by Draw and ReadPixels do not count towards the
    // pacing.
    std::chrono::steady_clock::time_point presentedAt{};
    bool paced = true;
    // the loop's sleep: the display's descriptor, or polling every frame when there is none
    int eventFd = -1;
    bool pollEvents = false;
    bool drawnSincePump = true; // drawing may have taken events off the display connection
    std::function<void(int64_t)> wakeBy;
    // Turns a waiting time into an absolute time on the engine's monotonic clock. A negative wait
    // means now, and without a callback nothing happens.
    void WakeIn(std::chrono::nanoseconds in) const {
        if (wakeBy) wakeBy(Engine::Clock::MonotonicNs() + std::max<int64_t>(0, in.count()));
    }

    // Also runs when the constructor of WindowPresenter throws halfway, because _impl is complete
    // by then; hence the null checks. Textures go before the renderer, which would free them
    // itself, and fonts before TTF_Quit.
    ~Impl() {
        for (auto& [key, block] : texts)
            SDL_DestroyTexture(block.texture);
        for (auto& [name, t] : sprites)
            SDL_DestroyTexture(t);
        for (auto& [name, s] : spriteSurfaces)
            SDL_FreeSurface(s);
        for (auto& [key, f] : fonts)
            TTF_CloseFont(f);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        IMG_Quit();
        TTF_Quit();
        SDL_Quit();
    }

    TTF_Font* Font(int size, bool bold) {
        // Size and weight share one number: regular 44 is 88 and bold 44 is 89.
        const int key = size * 2 + (bold ? 1 : 0);
        if (auto it = fonts.find(key); it != fonts.end()) return it->second;
        TTF_Font* f = TTF_OpenFont((bold ? boldFontPath : fontPath).c_str(), size);
        // The regular face stands in for a bold one that cannot be opened, including when no bold
        // path was found. It is stored under the bold key, so the fallback runs once per size.
        if (!f) f = TTF_OpenFont(fontPath.c_str(), size);
        if (!f) throw std::runtime_error(std::string("cannot open the font: ") + TTF_GetError());
        // the engine's bidi already gives the visual order and the joined letters
        TTF_SetFontDirection(f, TTF_DIRECTION_LTR);
        fonts[key] = f;
        return f;
    }

    static SDL_Surface* SurfaceOf(const WindowArt::Picture& p) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, p.width, p.height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!s) return nullptr;
        // Row by row, since SDL may pad the surface's rows (pitch) while the picture's rows follow
        // each other without gaps, four bytes to a pixel.
        for (int y = 0; y < p.height; ++y)
            std::memcpy(static_cast<uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch,
                        p.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(p.width),
                        static_cast<size_t>(p.width) * 4);
        return s;
    }

    // The cache keeps the ownership: callers must not free what they get, and it may be null.
    SDL_Surface* SpriteSurface(const std::string& name) {
        if (auto it = spriteSurfaces.find(name); it != spriteSurfaces.end()) return it->second;
        SDL_Surface* s = SurfaceOf(WindowArt::Draw(name));
        spriteSurfaces[name] = s;
        return s;
    }

    // The texture is shared by everything that shows this sprite, and its tint and alpha stay set
    // between draws. Each user therefore sets both before copying it.
    SDL_Texture* Sprite(const std::string& name) {
        if (auto it = sprites.find(name); it != sprites.end()) return it->second;
        SDL_Texture* t = nullptr;
        if (SDL_Surface* s = SpriteSurface(name)) {
            t = SDL_CreateTextureFromSurface(renderer, s);
            if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        }
        sprites[name] = t;
        return t;
    }

    // --- texts ---

    struct Piece {
        std::string text;
        // The sprite's index, or -1 for a piece of text.
        int sprite = -1;
        bool bold = false;
        int size = BASE_FONT;
        // Without a value the piece is rendered white, so the tint DrawText sets shows unchanged.
        std::optional<Engine::Color> color;
        // Filled in by Lines once the piece has its final, visual form.
        int width = 0;
    };

    int Measure(const Piece& p) {
        // Sprites are square, as wide as the font size around them.
        if (p.sprite >= 0) return p.size;
        int w = 0, h = 0;
        TTF_SizeUTF8(Font(p.size, p.bold), p.text.c_str(), &w, &h);
        return w;
    }

    int LineHeight() { return TTF_FontLineSkip(Font(BASE_FONT, false)); }

    // The lines of a text at a width, each in visual order (left to right).
    std::vector<std::vector<Piece>> Lines(const Ui::Text& text, float width, bool& rightToLeft) {
        const Ui::ParsedText& parsed = text.Parsed();
        // Taken from the whole text, so all its lines run the same way, even one that holds only a
        // Latin word.
        const Ui::Bidi::Direction base = Ui::Bidi::BaseDirection(parsed);
        rightToLeft = base == Ui::Bidi::Direction::RightToLeft;
        // logical lines, broken after spaces where they are too wide
        std::vector<std::vector<Ui::TextElement>> logical(1);
        float used = 0;
        for (const auto& e : parsed.elements) {
            if (e.kind == Ui::TextElement::Kind::LineBreak) {
                logical.emplace_back();
                used = 0;
                continue;
            }
            std::vector<Ui::TextElement> chunks;
            if (e.kind == Ui::TextElement::Kind::Sprite) {
                chunks.push_back(e);
            } else {
                // words, each with the space after it; a newline in the text breaks the line as <br> does
                for (size_t start = 0; start < e.text.size();) {
                    // Each chunk keeps its separator, so "ab cd\nef" becomes "ab ", "cd", a break
                    // and "ef".
                    size_t end = e.text.find_first_of(" \n", start);
                    end = end == std::string::npos ? e.text.size() : end + 1;
                    Ui::TextElement c = e;
                    c.text = e.text.substr(start, end - start);
                    const bool breaks = c.text.ends_with('\n');
                    if (breaks) c.text.pop_back();
                    // Makes a Windows line end break the line exactly like a single newline.
                    std::erase(c.text, '\r');
                    // A newline alone leaves no chunk but still its break, which is how blank
                    // lines survive.
                    if (!c.text.empty()) chunks.push_back(std::move(c));
                    if (breaks) {
                        Ui::TextElement br;
                        br.kind = Ui::TextElement::Kind::LineBreak;
                        chunks.push_back(std::move(br));
                    }
                    start = end;
                }
            }
            for (auto& c : chunks) {
                if (c.kind == Ui::TextElement::Kind::LineBreak) {
                    logical.emplace_back();
                    used = 0;
                    continue;
                }
                Piece p{c.text, c.kind == Ui::TextElement::Kind::Sprite ? c.spriteIndex : -1, c.style.bold,
                        FontSize(c.style.size), c.style.color, 0};
                const float w = static_cast<float>(Measure(p));
                // At width 100 with 80 used, a word of 30 starts a new line. The second condition
                // keeps a word that is wider than the whole width on the current empty line; it is
                // not split, and no blank line appears above it.
                if (used + w > width && used > 0) {
                    logical.emplace_back();
                    used = 0;
                }
                used += w;
                logical.back().push_back(std::move(c));
            }
        }
        std::vector<std::vector<Piece>> out;
        for (const auto& line : logical) {
            // Reordering has to come after the line breaking: broken in visual order, a
            // right-to-left sentence would have its end on the first line. The styles travel
            // through the reordering as markup and are read back by the parser.
            const Ui::ParsedText visual =
                Ui::RichText::Parse(Ui::Bidi::ToVisual(ToMarkup(line), base));
            std::vector<Piece> pieces;
            for (const auto& e : visual.elements) {
                if (e.kind == Ui::TextElement::Kind::LineBreak) continue;
                Piece p{WithoutDirectionMarks(e.text), e.kind == Ui::TextElement::Kind::Sprite ? e.spriteIndex : -1,
                        e.style.bold, FontSize(e.style.size), e.style.color, 0};
                // Measured again, because joined letters can have other widths than the logical
                // ones used for the breaking.
                p.width = Measure(p);
                pieces.push_back(std::move(p));
            }
            // A line without pieces is kept; Block and TextHeight give it the height of a base
            // line.
            out.push_back(std::move(pieces));
        }
        return out;
    }

    static std::string KeyOf(const Ui::Text& text, float width, Align align) {
        // What changes the rendered picture has to be in the key, or a text would show another's
        // texture. The Text's own colour is left out on purpose: DrawText applies it as a tint, so
        // a colour change needs no new rendering. Widths are cut to whole units.
        std::string key = std::to_string(static_cast<int>(width)) + (align == Align::Centre ? "c" : "s") +
                          (text.IsRichText() ? "r" : "p");
        for (const auto& run : text.Runs()) {
            // The separator marks where a run starts and of which kind it is, so "ab" + "c" and
            // "a" + "bc" get different keys.
            key += run.isMarkup ? '\x1d' : '\x1e';
            key += run.text;
        }
        return key;
    }

    // Returns the rendered text from the cache or renders it now. The reference points into the
    // map: adding other texts leaves it valid, but a sweep can erase the entry once it is more
    // than two frames old.
    TextBlock& Block(const Ui::Text& text, float width, Align align) {
        const std::string key = KeyOf(text, width, align);
        if (auto it = texts.find(key); it != texts.end()) {
            it->second.lastUsed = frameNumber;
            return it->second;
        }
        bool rtl = false;
        const auto lines = Lines(text, width, rtl);
        const int lineHeight = LineHeight();
        // Starts at 1, because a surface needs a size even when all lines are empty.
        int blockWidth = 1;
        std::vector<int> lineWidths;
        std::vector<int> lineHeights;
        for (const auto& line : lines) {
            // A line is never lower than the base font's line, whatever small sizes it contains.
            int w = 0, h = lineHeight;
            for (const auto& p : line) {
                w += p.width;
                h = std::max(h, p.sprite >= 0 ? p.size : TTF_FontLineSkip(Font(p.size, p.bold)));
            }
            lineWidths.push_back(w);
            lineHeights.push_back(h);
            blockWidth = std::max(blockWidth, w);
        }
        int blockHeight = 0;
        for (int h : lineHeights)
            blockHeight += h;
        TextBlock block;
        block.width = blockWidth;
        block.height = std::max(1, blockHeight);
        block.rightToLeft = rtl;
        block.lastUsed = frameNumber;
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormat(0, block.width, block.height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (surface) {
            // Starts fully transparent, so only letters and sprites cover what is behind the text.
            SDL_FillRect(surface, nullptr, 0);
            int y = 0;
            for (size_t i = 0; i < lines.size(); ++i) {
                // Lines are aligned within the block: in a block of 300, a line of 200 starts at
                // 50 when centred and at 100 when right to left.
                int x = align == Align::Centre  ? (blockWidth - lineWidths[i]) / 2
                        : rtl                   ? blockWidth - lineWidths[i]
                                                : 0;
                for (const auto& p : lines[i]) {
                    if (p.sprite >= 0) {
                        if (SDL_Surface* s = SpriteSurface(p.sprite == 1 ? "vip_badge" : "coin")) {
                            // Copies the pixels with their alpha. Blending here would mix the soft
                            // edges with the transparent black below, and the blend onto the
                            // screen would then darken them a second time.
                            SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
                            // Centred in the height of the line: a sprite of 44 in a line of 52
                            // sits 4 below its top.
                            SDL_Rect dst{x, y + (lineHeights[i] - p.size) / 2, p.size, p.size};
                            SDL_BlitScaled(s, nullptr, surface, &dst);
                        }
                    } else if (!p.text.empty()) {
                        const Engine::Color c = p.color.value_or(Engine::Color::White());
                        const SDL_Color colour{Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
                        if (SDL_Surface* s = TTF_RenderUTF8_Blended(Font(p.size, p.bold), p.text.c_str(), colour)) {
                            SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
                            // Text of different sizes is lined up at the bottom of the line: the
                            // smaller its own line height, the further down it starts.
                            SDL_Rect dst{x, y + lineHeights[i] - TTF_FontLineSkip(Font(p.size, p.bold)), s->w, s->h};
                            SDL_BlitSurface(s, nullptr, surface, &dst);
                            SDL_FreeSurface(s);
                        }
                    }
                    // Advances even when a piece could not be rendered, so the rest of the line
                    // stays in place.
                    x += p.width;
                }
                y += lineHeights[i];
            }
            block.texture = SDL_CreateTextureFromSurface(renderer, surface);
            if (block.texture) SDL_SetTextureBlendMode(block.texture, SDL_BLENDMODE_BLEND);
            SDL_FreeSurface(surface);
        }
        // The sweep runs before the insertion, so it cannot touch the block about to be returned.
        if (texts.size() >= TEXT_CACHE_LIMIT) EvictTexts();
        return texts.emplace(key, block).first->second;
    }

    // Drops the texts not used in the last frames: at frame 10 those last used before frame 8 go,
    // and 8, 9 and 10 stay. What the current frame has already drawn is therefore kept.
    void EvictTexts() {
        for (auto it = texts.begin(); it != texts.end();)
            if (it->second.lastUsed < frameNumber - 2) {
                SDL_DestroyTexture(it->second.texture);
                it = texts.erase(it);
            } else {
                ++it;
            }
    }

    // Heights by the same kind of key as the textures, so that a layout can ask for them without
    // rendering.
    std::unordered_map<std::string, float> measured;

    float TextHeight(const Ui::Text& text, float width) {
        // Alignment does not change the height, so one key serves both alignments.
        std::string key = KeyOf(text, width, Align::Start);
        if (auto it = measured.find(key); it != measured.end()) return it->second;
        bool rtl = false;
        float height = 0;
        for (const auto& line : Lines(text, width, rtl)) {
            // The same rule as in Block. The two must agree, or the layout would reserve a
            // different height from the one drawn.
            int h = LineHeight();
            for (const auto& p : line)
                h = std::max(h, p.sprite >= 0 ? p.size : TTF_FontLineSkip(Font(p.size, p.bold)));
            height += static_cast<float>(h);
        }
        // Emptied as a whole, which needs no bookkeeping; callers get the height by value, so
        // nothing points into the map.
        if (measured.size() > 4000) measured.clear();
        measured.emplace(std::move(key), height);
        return height;
    }

    // --- drawing ---

    void Fill(const Box& b, Engine::Color c, float alpha) {
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a * alpha));
        const SDL_Rect r = ToRect(b);
        SDL_RenderFillRect(renderer, &r);
    }

    // A rounded rectangle, as one fan of triangles (no seams where parts would overlap).
    void Card(const Box& b, Engine::Color c, float alpha) {
        // Covers the filled part of a slider at its minimum, whose width is 0.
        if (b.w <= 0 || b.h <= 0) return;
        // The radius never exceeds half a side: a box of 40 by 40 gets 20 and becomes a circle, a
        // bar 12 high gets 6 and round ends.
        const float r = std::min({24.f, b.w / 2, b.h / 2});
        const SDL_Color colour{Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a * alpha)};
        constexpr int STEPS = 6;
        std::vector<SDL_Vertex> v;
        v.reserve(4 * (STEPS + 1) + 1);
        // Vertex 0 is the centre that all triangles share. The texture coordinates are unused, as
        // there is no texture.
        v.push_back({{b.x + b.w / 2, b.y + b.h / 2}, colour, {0, 0}});
        // The centres of the corner arcs, counter-clockwise from the top right, matching the
        // angles below.
        const float cx[] = {b.x + b.w - r, b.x + r, b.x + r, b.x + b.w - r};
        const float cy[] = {b.y + r, b.y + r, b.y + b.h - r, b.y + b.h - r};
        for (int corner = 0; corner < 4; ++corner)
            for (int i = 0; i <= STEPS; ++i) {
                // Each corner covers a quarter turn: corner 1 at step 3 of 6 is 1.5 quarters, or
                // 135 degrees, the middle of the top left arc. The sine is subtracted because y
                // grows downwards.
                const float a = (static_cast<float>(corner) + static_cast<float>(i) / STEPS) * 1.5707964f;
                v.push_back({{cx[corner] + r * std::cos(a), cy[corner] - r * std::sin(a)}, colour, {0, 0}});
            }
        std::vector<int> indices;
        const int outline = static_cast<int>(v.size()) - 1;
        for (int i = 0; i < outline; ++i) {
            indices.push_back(0);
            indices.push_back(1 + i);
            // The modulo closes the outline: of its 28 points, the last (i = 27) connects back to
            // vertex 1.
            indices.push_back(1 + (i + 1) % outline);
        }
        SDL_RenderGeometry(renderer, nullptr, v.data(), static_cast<int>(v.size()), indices.data(),
                           static_cast<int>(indices.size()));
    }

    void DrawImage(const WindowLayout::Item& item, const Ui::Image& image) {
        const SceneObject& o = *item.object;
        Engine::Color c = image.Color();
        float alpha = item.alpha;
        const auto* button = Enabled<Ui::Button>(o);
        if (button && !button->IsClickable()) alpha *= 0.5f;
        // The darker shade shows only while the press can still become a click; it goes as soon as
        // a drag starts.
        if (button && pointerDown && !dragging && pressed.Get() == &o) c = {c.r * 0.8f, c.g * 0.8f, c.b * 0.8f, c.a};
        if (image.Sprite().empty()) {
            // Without a sprite, white counts as no colour chosen and is replaced by the default
            // for a button or a plain card.
            if (c == Engine::Color::White()) c = button ? ACCENT : CARD;
            Card(item.box, c, alpha);
            return;
        }
        SDL_Texture* t = Sprite(image.Sprite());
        if (!t) return;
        SDL_SetTextureColorMod(t, Byte(c.r), Byte(c.g), Byte(c.b));
        SDL_SetTextureAlphaMod(t, Byte(c.a * alpha));
        int tw = 0, th = 0;
        SDL_QueryTexture(t, nullptr, nullptr, &tw, &th);
        Box dst = item.box;
        // Fits the picture inside the box and centres it: 100 by 50 in a box of 200 by 200 is
        // scaled by 2 to 200 by 100, with 50 free above and below.
        if (image.IsPreserveAspect() && tw > 0 && th > 0) {
            const float scale = std::min(dst.w / static_cast<float>(tw), dst.h / static_cast<float>(th));
            const float w = static_cast<float>(tw) * scale, h = static_cast<float>(th) * scale;
            dst = {dst.x + (dst.w - w) / 2, dst.y + (dst.h - h) / 2, w, h};
        }
        SDL_Rect src{0, 0, tw, th};
        // The picture and its place are cut by the same fraction, so the left part shows at its
        // normal scale instead of the whole being squeezed.
        if (image.Type() == Ui::ImageType::Filled && image.FillAmount() < 1) {
            src.w = static_cast<int>(static_cast<float>(tw) * image.FillAmount());
            dst.w *= image.FillAmount();
        }
        const SDL_Rect d = ToRect(dst);
        double angle = 0;
        // SDL turns clockwise for positive angles, hence the changed sign. The null centre below
        // means the middle of the destination.
        if (const auto* r = dynamic_cast<const Engine::RectTransform*>(&o.GetTransform()))
            angle = -r->LocalEulerAngles().z;
        if (src.w > 0) SDL_RenderCopyEx(renderer, t, &src, &d, angle, nullptr, SDL_FLIP_NONE);
    }

    void DrawText(const WindowLayout::Item& item, const Ui::Text& text) {
        if (text.ShownText().empty()) return;
        const SceneObject* parent = item.object->Parent();
        const bool inButton = parent && (Enabled<Ui::Button>(*parent) || Enabled<Ui::Toggle>(*parent));
        const bool inField = parent && Enabled<Ui::InputField>(*parent);
        const bool inToggle = parent && Enabled<Ui::Toggle>(*parent);
        Box box = item.box;
        const float pad = inField ? 28 : inToggle ? 0 : 0;
        // The width stays at least 1 in a very narrow box, as the text is wrapped to it.
        box = {box.x + pad, box.y, std::max(1.f, box.w - 2 * pad), box.h};
        bool rtl = Ui::Bidi::BaseDirection(text.Parsed()) == Ui::Bidi::Direction::RightToLeft;
        if (inToggle) {
            // the label beside the box, on the text's own side
            const float boxSide = 96;
            // DrawToggle sets its 64 wide mark 12 in from the same side, so it ends at 76 and the
            // label starts 20 further on. Both choose the side by the text's direction and have to
            // be changed together.
            box = rtl ? Box{box.x, box.y, box.w - boxSide, box.h} : Box{box.x + boxSide, box.y, box.w - boxSide, box.h};
        }
        // A text counts as placed when its rectangle has a size other than 100 by 100; it is then
        // centred like a button's label.
        const bool placed = [&] {
            const auto* r = dynamic_cast<const Engine::RectTransform*>(&item.object->GetTransform());
            return r && !(r->SizeDelta() == Engine::Vector2{100, 100});
        }();
        const Align align = (inButton && !inToggle) || placed ? Align::Centre : Align::Start;
        TextBlock& block = Block(text, box.w, align);
        if (!block.texture) return;
        const Engine::Color c = text.Color();
        SDL_SetTextureColorMod(block.texture, Byte(c.r), Byte(c.g), Byte(c.b));
        // A field's placeholder is told apart by its object's name and drawn at half strength.
        SDL_SetTextureAlphaMod(block.texture, Byte(c.a * item.alpha * (inField && text.GameObject().Name() == "Placeholder" ? 0.5f : 1)));
        const float w = static_cast<float>(block.width), h = static_cast<float>(block.height);
        // Places the block as a whole; its lines were already aligned within it by Block, which
        // must have been given the same alignment.
        const float x = align == Align::Centre ? box.x + (box.w - w) / 2 : block.rightToLeft ? box.x + box.w - w : box.x;
        // A block taller than its box sticks out equally above and below, and the item's clip cuts
        // it.
        const float y = box.y + (box.h - h) / 2;
        const SDL_Rect d = ToRect({x, y, w, h});
        SDL_RenderCopy(renderer, block.texture, nullptr, &d);
        if (inField) {
            const auto* field = Enabled<Ui::InputField>(*parent);
            // Only the field's own text carries the caret, not the placeholder. It stands at the
            // end of the text, which is the left side for a right-to-left one.
            if (field && field->IsFocused() && field->TextComponent().Get() == &text) {
                const float caretX = block.rightToLeft ? x - 6 : x + w + 4;
                Fill({caretX, y + 4, 4, h - 8}, Engine::Color::White(), item.alpha);
            }
        }
    }

    void DrawField(const WindowLayout::Item& item, const Ui::InputField& field) {
        Card(item.box, FIELD, item.alpha);
        const Engine::Color edge = field.IsFocused() ? ACCENT : Engine::Color{1, 1, 1, 0.25f};
        const Box b = item.box;
        Fill({b.x + 12, b.y + b.h - 6, b.w - 24, 4}, edge, item.alpha);
        const auto* t = field.TextComponent().Get();
        // DrawText returns early for an empty text and so draws no caret; this one takes its
        // place. The check of the shown text prevents two carets at once.
        if (field.IsFocused() && field.Text().empty() && !(t && !t->ShownText().empty())) {
            const bool rtl = t && Ui::Bidi::BaseDirection(t->Parsed()) == Ui::Bidi::Direction::RightToLeft;
            // The 4 wide caret keeps 30 from the edge on either side: 34 from the right includes
            // its own width.
            Fill({rtl ? b.x + b.w - 34 : b.x + 30, b.y + 30, 4, b.h - 60}, Engine::Color::White(), item.alpha);
        }
    }

    void DrawToggle(const WindowLayout::Item& item, const Ui::Toggle& toggle) {
        const Box b = item.box;
        bool rtl = false;
        // The label decides on which side the mark goes; with several text children the last one
        // counts.
        for (const auto& child : item.object->Children())
            if (const auto* t = Enabled<Ui::Text>(*child))
                rtl = Ui::Bidi::BaseDirection(t->Parsed()) == Ui::Bidi::Direction::RightToLeft;
        const float side = 64;
        const Box mark{rtl ? b.x + b.w - side - 12 : b.x + 12, b.y + (b.h - side) / 2, side, side};
        const float alpha = item.alpha * (toggle.IsClickable() ? 1 : 0.5f);
        Card(mark, toggle.IsOn() ? ACCENT : Engine::Color{1, 1, 1, 0.2f}, alpha);
        if (toggle.IsOn())
            if (SDL_Texture* t = Sprite("checkmark")) {
                // Sets the tint back to white, since an image that shows the same sprite may have
                // left its own on the shared texture.
                SDL_SetTextureColorMod(t, 255, 255, 255);
                SDL_SetTextureAlphaMod(t, Byte(alpha));
                const SDL_Rect d = ToRect(mark);
                SDL_RenderCopy(renderer, t, nullptr, &d);
            }
    }

    void DrawSlider(const WindowLayout::Item& item, const Ui::Slider& slider) {
        const Box b = item.box;
        const float t = std::clamp(slider.NormalizedValue(), 0.f, 1.f);
        // The track is 20 shorter than the box at both ends, leaving room for half the knob.
        // Release turns a pointer position into a value with the same 20 and 40, so the numbers
        // must stay equal.
        const Box track{b.x + 20, b.y + b.h / 2 - 6, b.w - 40, 12};
        Card(track, Engine::Color{1, 1, 1, 0.25f}, item.alpha);
        Card({track.x, track.y, track.w * t, track.h}, ACCENT, item.alpha);
        // In a box 440 wide the track is 400; a value of 0.25 puts the knob's centre at 120 and
        // its left edge at 100.
        Card({track.x + track.w * t - 20, b.y + b.h / 2 - 20, 40, 40}, Engine::Color::White(), item.alpha);
    }

    void Draw() {
        ++frameNumber;
        SDL_RenderSetClipRect(renderer, nullptr);
        // The clear fills the whole window, so the bars beside a canvas of other proportions get
        // the background colour too.
        SDL_SetRenderDrawColor(renderer, Byte(BACKGROUND.r), Byte(BACKGROUND.g), Byte(BACKGROUND.b), 255);
        SDL_RenderClear(renderer);
        for (const auto& item : frame.items) {
            if (item.alpha <= 0) continue;
            const SceneObject& o = *item.object;
            if (item.shade) {
                // a popup or a panel above the scene: the scene darkened behind it, and a panel under it
                SDL_RenderSetClipRect(renderer, nullptr);
                // The previous item's clip was just removed, so the shade covers the whole canvas.
                // It darkens everything earlier in the list and nothing after it.
                Fill({0, 0, CANVAS_WIDTH, CANVAS_HEIGHT}, {0, 0, 0, 0.55f}, item.alpha);
                // An object with an image of its own brings its own background and gets no panel.
                if (!Enabled<Ui::Image>(o)) Card(item.box, PANEL, item.alpha);
            }
            const SDL_Rect clip = ToRect(item.clip);
            SDL_RenderSetClipRect(renderer, &clip);
            // The order matters for an object with several components: its background comes first
            // and its text last, on top.
            if (const auto* f = Enabled<Ui::InputField>(o)) DrawField(item, *f);
            if (const auto* i = Enabled<Ui::Image>(o)) DrawImage(item, *i);
            if (const auto* g = Enabled<Ui::Toggle>(o)) DrawToggle(item, *g);
            if (const auto* s = Enabled<Ui::Slider>(o)) DrawSlider(item, *s);
            if (const auto* t = Enabled<Ui::Text>(o)) DrawText(item, *t);
        }
        SDL_RenderSetClipRect(renderer, nullptr);
        // Counts pictures drawn for OnFrame, Draw and ReadPixels alike, presented or not.
        ++drawn;
    }

    // --- what changed ---

    // The engine's count of visible changes, seen by the drawing and by the layout that clicks use; what
    // only the window knows (the pointer, the scroll, the window's size) sets changedHere.
    Engine::ScreenWatch toDraw{Engine::ScreenWatch::Kind::Drawing};
    // Separate from toDraw because taking a change uses it up: a layout computed for a click must
    // not make the next OnFrame believe that nothing changed.
    Engine::ScreenWatch laidOut{Engine::ScreenWatch::Kind::Drawing};
    // True from the start, so the first frame is drawn even if the engine reports no change.
    bool changedHere = true;
    bool layoutStale = true;

    // The layout of what is shown now; computed again only when something changed since.
    void EnsureLayout() {
        if (!laidOut.TakeChange() && !layoutStale) return;
        Layout();
    }

    // Draws what is shown now, changed or not (the picture is not presented yet).
    void DrawNow() {
        drawnSincePump = true;
        EnsureLayout();
        // Taken before the drawing, so a change made while it runs is left for the next frame.
        toDraw.TakeChange();
        changedHere = false;
        Draw();
    }

    void Layout() {
        layoutStale = false;
        laidOut.TakeChange();
        frame = WindowLayout::Compute([this](const Ui::Text& t, float w) { return TextHeight(t, w); }, pageScroll);
        const float most = std::max(0.f, frame.contentHeight - CANVAS_HEIGHT);
        // The content became shorter than the scroll allows: with 300 beyond the canvas and a
        // scroll of 500, the scroll drops to 300 and the boxes are computed again, as the first
        // ones were placed for 500.
        if (pageScroll > most) {
            pageScroll = most;
            frame = WindowLayout::Compute([this](const Ui::Text& t, float w) { return TextHeight(t, w); }, pageScroll);
        }
    }

    // --- input ---

    // The field being typed into, among the shown objects.
    static Ui::InputField* FocusedField() {
        // A std::function, because the search calls itself for the children.
        std::function<Ui::InputField*(const SceneObject&)> find = [&](const SceneObject& o) -> Ui::InputField* {
            // A hidden object ends the search of its whole branch, so a focused field in a closed
            // popup gets no keys.
            if (!WindowLayout::Shown(o)) return nullptr;
            if (auto* f = Enabled<Ui::InputField>(o); f && f->IsFocused()) return f;
            for (const auto& c : o.Children())
                if (auto* f = find(*c)) return f;
            return nullptr;
        };
        for (const auto* scene : {&Engine::Scenes::Active(), &Engine::Scenes::Persistent()})
            for (const auto& root : scene->Roots())
                if (auto* f = find(*root)) return f;
        return nullptr;
    }

    // Scrolls the view (or the page) by an amount of canvas units; positive moves the content up.
    void Scroll(SceneObject* view, float amount) {
        // A null view, or one without an enabled ScrollRect, falls through to the page.
        if (auto* scroll = view ? Enabled<Ui::ScrollRect>(*view) : nullptr) {
            const auto* viewItem = frame.Find(view);
            const auto* content = scroll->Content().Get();
            const auto* contentItem = content ? frame.Find(&content->GameObject()) : nullptr;
            if (!viewItem || !contentItem) return;
            // How much of the content does not fit in the view; with nothing hidden there is
            // nothing to scroll, and the division below needs it above 0.
            const float extra = contentItem->box.h - viewItem->box.h;
            if (extra <= 0) return;
            // The position is a fraction of the hidden part and falls as the content moves up:
            // with 500 hidden, an amount of 50 lowers it by 0.1.
            scroll->SetVerticalNormalizedPosition(scroll->VerticalNormalizedPosition() - amount / extra);
            return;
        }
        pageScroll = std::clamp(pageScroll + amount, 0.f, std::max(0.f, frame.contentHeight - CANVAS_HEIGHT));
    }

    void Release(float x, float y) {
        pointerDown = false;
        // The end of a drag is not a click, whatever lies under the pointer.
        if (dragging) {
            dragging = false;
            return;
        }
        // From the end of the list, as later items are drawn on top. The clip is part of the test,
        // so the scrolled-away part of a slider does not react.
        for (auto it = frame.items.rbegin(); it != frame.items.rend(); ++it)
            if (Enabled<Ui::Slider>(*it->object) && it->clip.Intersect(it->box).Contains(x, y)) {
                // The reverse of DrawSlider: in a box 440 wide, a release 120 from its left gives
                // (120 - 20) / 400 = 0.25, which on a range of 0 to 10 sets 2.5.
                const float t = std::clamp((x - it->box.x - 20) / std::max(1.f, it->box.w - 40), 0.f, 1.f);
                const auto* s = Enabled<Ui::Slider>(*it->object);
                Ui::UiInput::SetSlider(Engine::Ref<SceneObject>(*it->object),
                                       s->MinValue() + t * (s->MaxValue() - s->MinValue()));
                return;
            }
        // The place of the release chooses the target; the object remembered at the press only
        // shades the button.
        if (SceneObject* target = frame.HitTest(x, y))
            Ui::UiInput::Click(Engine::Ref<SceneObject>(*target));
        else
            Ui::UiInput::ClickEmpty();
    }

    void Handle(const SDL_Event& e) {
        // Plain pointer movement changes nothing on screen, so motion causes a redraw only while
        // the button is down.
        if (e.type == SDL_WINDOWEVENT || e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP ||
            e.type == SDL_MOUSEWHEEL || (e.type == SDL_MOUSEMOTION && pointerDown))
            changedHere = layoutStale = true;
        switch (e.type) {
        case SDL_QUIT:
            Engine::Application::Quit();
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) Engine::Application::Quit();
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button != SDL_BUTTON_LEFT) break;
            pointerDown = true;
            dragging = false;
            // lastY starts at the press, so the first step of a drag also makes up for the
            // distance moved before it was recognised.
            pressX = static_cast<float>(e.button.x), pressY = lastY = static_cast<float>(e.button.y);
            pressed = Engine::Ref<SceneObject>(frame.HitTest(pressX, pressY));
            scrolling = Engine::Ref<SceneObject>(frame.ScrollAt(pressX, pressY));
            break;
        case SDL_MOUSEMOTION:
            if (!pointerDown) break;
            if (!dragging && std::hypot(static_cast<float>(e.motion.x) - pressX,
                                        static_cast<float>(e.motion.y) - pressY) > DRAG_START)
                dragging = true;
            if (dragging) {
                // Moving the pointer up by 30 gives +30 and moves the content up with it.
                Scroll(scrolling.Get(), lastY - static_cast<float>(e.motion.y));
                lastY = static_cast<float>(e.motion.y);
            }
            break;
        case SDL_MOUSEBUTTONUP:
            // A release without a press seen before it is ignored.
            if (e.button.button == SDL_BUTTON_LEFT && pointerDown)
                Release(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            break;
        case SDL_MOUSEWHEEL: {
            int mx = 0, my = 0;
            // Unlike the positions in button and motion events, this one is in window units and
            // has to be converted to the canvas by hand.
            SDL_GetMouseState(&mx, &my);
            float lx = 0, ly = 0;
            SDL_RenderWindowToLogical(renderer, mx, my, &lx, &ly);
            // Turning the wheel up is positive in SDL and has to move the content down, hence the
            // minus; one notch is 120 canvas units.
            Scroll(frame.ScrollAt(lx, ly), -static_cast<float>(e.wheel.y) * 120);
            break;
        }
        case SDL_KEYDOWN: {
            const SDL_Keycode key = e.key.keysym.sym;
            // Goes to the engine before any field is considered, so Escape and the Back key work
            // while typing too.
            if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) {
                Engine::Input::QueueKeyDown(Engine::Key::Escape);
            } else if (Ui::InputField* f = FocusedField()) {
                const Engine::Ref<SceneObject> field(f->GameObject());
                if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
                    Ui::UiInput::Submit(field);
                } else if (key == SDLK_BACKSPACE && !f->Text().empty()) {
                    std::string rest = f->Text();
                    do
                        rest.pop_back();
                    while (!rest.empty() && (static_cast<unsigned char>(rest.back()) & 0xC0) == 0x80);
                    if (!rest.empty() && (static_cast<unsigned char>(rest.back()) & 0xC0) == 0xC0) rest.pop_back();
                    Ui::UiInput::Clear(field);
                    if (!rest.empty()) Ui::UiInput::Type(field, rest);
                } else if (key == SDLK_v && (e.key.keysym.mod & KMOD_CTRL) && SDL_HasClipboardText()) {
                    // SDL allocates this copy of the clipboard, so it is given back with SDL_free.
                    char* text = SDL_GetClipboardText();
                    if (text) Ui::UiInput::Paste(field, text);
                    SDL_free(text);
                }
            }
            break;
        }
        // Carries finished characters, after keyboard layout and input method, where a key press
        // only names a key.
        case SDL_TEXTINPUT:
            if (Ui::InputField* f = FocusedField()) Ui::UiInput::Type(Engine::Ref<SceneObject>(f->GameObject()), e.text.text);
            break;
        default:
            break;
        }
    }
};

WindowPresenter::WindowPresenter(int width, int height, bool paced) : _impl(std::make_unique<Impl>()) {
    Impl& m = *_impl;
    m.paced = paced;
    // Asks for linear filtering. SDL reads this hint when a texture is created, so it has to be
    // set before the first one.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // Ctrl-C and a kill end the program as they do without the window: SDL's own handlers would only queue
    // a quit event, which a sleeping loop does not see until something else wakes it.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Without a display the software renderer draws: keep SDL from loading the system's EGL for nothing (its
    // driver leaks what it allocates when it loads).
    if (const char* driver = std::getenv("SDL_VIDEODRIVER");
        driver && std::string(driver) == "offscreen" && !std::getenv("SDL_VIDEO_EGL_DRIVER"))
        setenv("SDL_VIDEO_EGL_DRIVER", "none", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw std::runtime_error(std::string("cannot start SDL's video: ") + SDL_GetError());
    if (TTF_Init() != 0) throw std::runtime_error(std::string("cannot start SDL_ttf: ") + TTF_GetError());
    IMG_Init(IMG_INIT_PNG);
    for (const char* p : FONT_PATHS)
        if (m.fontPath.empty() && std::filesystem::exists(p)) m.fontPath = p;
    // Finding no bold file is no error: the path stays empty and Font falls back to the regular
    // one.
    for (const char* p : BOLD_FONT_PATHS)
        if (m.boldFontPath.empty() && std::filesystem::exists(p)) m.boldFontPath = p;
    if (m.fontPath.empty())
        throw std::runtime_error("no font for Persian and Latin (install fonts-dejavu-core)");
    m.window = SDL_CreateWindow("boardgames", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!m.window) throw std::runtime_error(std::string("cannot open the window: ") + SDL_GetError());
    // SDL returns null here when no driver is active, and a std::string must not be built from
    // null.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    // without a display, the software renderer draws into the window's own pixels
    if (driver != "offscreen" && driver != "dummy") m.renderer = SDL_CreateRenderer(m.window, -1, SDL_RENDERER_ACCELERATED);
    // Also the fallback when the accelerated renderer cannot be created.
    if (!m.renderer) m.renderer = SDL_CreateRenderer(m.window, -1, SDL_RENDERER_SOFTWARE);
    if (!m.renderer) throw std::runtime_error(std::string("cannot draw in the window: ") + SDL_GetError());
    // From here on drawing uses canvas units: SDL scales them to the window, keeps the proportions
    // and converts mouse events the same way.
    SDL_RenderSetLogicalSize(m.renderer, static_cast<int>(CANVAS_WIDTH), static_cast<int>(CANVAS_HEIGHT));
    // SDL may start text input together with the video; stopping it makes the real state match
    // textInputOn.
    SDL_StopTextInput();
    // Offscreen there are no outside events; on a display, a sleeping loop wakes when its connection has
    // some, and a driver without one is polled every frame.
    m.eventFd = DisplayConnectionFd(m.window);
    // Only a real display without a descriptor needs polling; offscreen and dummy drivers have no
    // user input to miss.
    m.pollEvents = m.eventFd < 0 && driver != "offscreen" && driver != "dummy";
}

// Defined here because Impl is an incomplete type in the header, and the unique_ptr needs the full
// type to delete it.
WindowPresenter::~WindowPresenter() = default;

void WindowPresenter::PumpEvents() {
    Impl& m = *_impl;
    // Pumping asks the display and SDL's subsystems every time; when the display has sent nothing since the
    // last pump and nothing waits in SDL's queue, there is nothing to take.
    if (m.eventFd >= 0 && !m.drawnSincePump && !m.textInputOn &&
        SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) != SDL_TRUE) {
        // A timeout of 0 only looks and does not wait.
        pollfd display{m.eventFd, POLLIN, 0};
        if (poll(&display, 1, 0) <= 0) return;
    }
    m.drawnSincePump = false;
    SDL_Event e;
    // The layout is checked again for each input event, as handling the one before may have
    // changed what is shown.
    while (SDL_PollEvent(&e)) {
        // a click or a scroll goes to what is shown now, even when the last frame was not drawn
        if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP || e.type == SDL_MOUSEWHEEL ||
            e.type == SDL_MOUSEMOTION || e.type == SDL_KEYDOWN || e.type == SDL_TEXTINPUT)
            m.EnsureLayout();
        m.Handle(e);
    }
}

int WindowPresenter::EventFd() const {
    return _impl->eventFd;
}

// The callback gets an absolute time in nanoseconds on the clock of Engine::Clock::MonotonicNs,
// not a duration.
void WindowPresenter::SetWakeBy(std::function<void(int64_t clockNs)> wakeBy) {
    _impl->wakeBy = std::move(wakeBy);
}

// Returns true only when a new picture was presented.
bool WindowPresenter::OnFrame() {
    Impl& m = *_impl;
    // Slightly less than the 16.7 ms of a 60 Hz screen, so frames that come at that rate all pass
    // the pacing.
    constexpr auto kScreenFrame = std::chrono::milliseconds(15);
    // An input method's answers (typed Persian) reach SDL on a connection of its own, which only polling
    // reads: while a field takes text the frames keep coming, as they do where the display cannot be watched.
    if (m.pollEvents || m.textInputOn) m.WakeIn(kScreenFrame);
    // HasChange only looks; the change is taken further down. A frame put off by the pacing
    // therefore still counts as changed next time.
    if (!m.changedHere && !m.toDraw.HasChange()) return false;
    // Frames that follow each other faster than a screen shows them (a virtual clock running ahead) are
    // drawn at the screen's pace; the last of them once the frames slow down or stop.
    const auto now = std::chrono::steady_clock::now();
    // A frame 5 ms after the last one is put off and a wake-up asked for in 10 ms, so the final
    // state appears even if no other frame follows.
    if (m.paced && now - m.presentedAt < kScreenFrame) {
        m.WakeIn(kScreenFrame - (now - m.presentedAt));
        return false;
    }
    m.presentedAt = now;
    // Both marks are cleared before the layout and the drawing, so a change made during them leads
    // to another frame.
    m.toDraw.TakeChange();
    m.changedHere = false;
    m.Layout();
    m.Draw();
    SDL_RenderPresent(m.renderer);
    // the platform's text input (and its on-screen keyboard or input method) while a field is focused
    const bool wantText = m.FocusedField() != nullptr;
    if (wantText != m.textInputOn) {
        m.textInputOn = wantText;
        if (wantText) SDL_StartTextInput();
        else SDL_StopTextInput();
    }
    // Drawing talks to the display, and what events came with its answers are no longer waiting on the
    // connection: take them now, and do not sleep while they are queued.
    SDL_PumpEvents();
    // The pump has moved the events into SDL's own queue, which PumpEvents looks at before the
    // display connection; that is why drawnSincePump need not be set here.
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE) m.WakeIn(std::chrono::nanoseconds(0));
    return true;
}

// Draws and presents at once, without asking whether anything changed and without the pacing of
// OnFrame.
void WindowPresenter::Draw() {
    Impl& m = *_impl;
    m.DrawNow();
    SDL_RenderPresent(m.renderer);
}

WindowPresenter::Pixels WindowPresenter::ReadPixels() {
    Impl& m = *_impl;
    m.DrawNow();
    Pixels out;
    // The size in real pixels, which on a high-density display is larger than the window's size.
    SDL_GetRendererOutputSize(m.renderer, &out.width, &out.height);
    out.data.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height));
    // the whole window, in its own pixels
    SDL_RenderSetLogicalSize(m.renderer, 0, 0);
    SDL_RenderSetScale(m.renderer, 1, 1);
    SDL_RenderSetViewport(m.renderer, nullptr);
    // Read before the present, after which the renderer's buffer may no longer hold this picture.
    // On failure the result is empty, which Screenshot checks.
    if (SDL_RenderReadPixels(m.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, out.data.data(), out.width * 4) != 0)
        out = {};
    // Must be put back, or later drawing and mouse positions would be in window pixels instead of
    // canvas units.
    SDL_RenderSetLogicalSize(m.renderer, static_cast<int>(CANVAS_WIDTH), static_cast<int>(CANVAS_HEIGHT));
    SDL_RenderPresent(m.renderer);
    return out;
}

// Returns an empty string on success and otherwise a message that says which step failed.
std::string WindowPresenter::Screenshot(const std::string& file) {
    Pixels p = ReadPixels();
    if (p.data.empty()) return std::string("cannot read the window's picture: ") + SDL_GetError();
    // The surface uses the pixels in p without copying them, so p has to live until the surface is
    // freed.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(p.data.data(), p.width, p.height, 32, p.width * 4,
                                                        SDL_PIXELFORMAT_ARGB8888);
    if (!s) return std::string("cannot make the picture: ") + SDL_GetError();
    const int rc = IMG_SavePNG(s, file.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) return "cannot write " + file + ": " + IMG_GetError();
    return {};
}

// Lays out first if something changed, so the result fits what is shown now. The reference is to
// the presenter's own frame, which the next layout overwrites.
const WindowLayout::Frame& WindowPresenter::LastFrame() const {
    _impl->EnsureLayout();
    return _impl->frame;
}

// The opposite of the conversion done for the wheel: from canvas units to the window position
// where SDL draws that point.
void WindowPresenter::CanvasToWindow(float x, float y, int& wx, int& wy) const {
    SDL_RenderLogicalToWindow(_impl->renderer, x, y, &wx, &wy);
}

uint32_t WindowPresenter::WindowId() const {
    return SDL_GetWindowID(_impl->window);
}

int64_t WindowPresenter::DrawnFrames() const {
    return _impl->drawn;
}

} // namespace App
