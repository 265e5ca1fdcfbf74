/*
 * Paints pictures in code for sprite names, so that a name alone is enough to get an image. Draw
 * picks a pixel size from the sprite catalogue or a default, DrawNamed chooses the shapes by exact
 * name or prefix, and Canvas blends them into a pixel buffer that Take packs into integers. Later
 * shapes cover earlier ones, so the order of the drawing calls is part of each picture. Colours
 * without a fixed meaning come from a hash of the name, which keeps them the same from run to run.
 */
#include "app/WindowArt.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Sprites.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>

namespace App::WindowArt {
namespace {

// Channels run from 0 to 1 and are not multiplied by alpha. Alpha defaults to 1, so a colour given
// with three values is opaque.
struct Rgba {
    float r, g, b, a = 1;
};

constexpr Rgba WHITE{1, 1, 1};
constexpr Rgba INK{0.13f, 0.13f, 0.16f};
constexpr Rgba SHADE{0.72f, 0.72f, 0.75f};
// the colours of the board's players, as the Ludo builder gives the seats
const std::map<std::string, Rgba> PLAYER_COLOURS = {{"blue", {0.20f, 0.45f, 0.90f}},
                                                    {"green", {0.25f, 0.75f, 0.35f}},
                                                    {"red", {0.90f, 0.25f, 0.25f}},
                                                    {"yellow", {0.95f, 0.80f, 0.20f}}};

// Converts hue, saturation and value to red, green and blue, with the hue counted in turns. For h
// = 0.5 and the defaults, c = 0.4675, m = 0.3825 and the sector is 3, which gives (0.3825, 0.85,
// 0.85), a cyan.
Rgba Hue(float h, float s = 0.55f, float v = 0.85f) {
    h = h - std::floor(h);
    const float c = v * s, x = c * (1 - std::fabs(std::fmod(h * 6, 2.f) - 1)), m = v - c;
    // The remainder matters when rounding leaves h at exactly 1, as for a tiny negative hue: the
    // sector would be 6, past the end of the table, and wraps to 0.
    const int sector = static_cast<int>(h * 6) % 6;
    const std::array<Rgba, 6> rgb = {Rgba{c, x, 0}, {x, c, 0}, {0, c, x}, {0, x, c}, {x, 0, c}, {c, 0, x}};
    const Rgba p = rgb[static_cast<size_t>(sector)];
    return {p.r + m, p.g + m, p.b + m};
}

// A stable number from a name, for the colours of avatars, frames and the pictures of unknown names.
uint32_t NameHash(const std::string& s) {
    // This is the 32-bit FNV-1a hash; the multiplication wraps around, which is well defined for
    // unsigned numbers. Changing it would recolour the pictures that depend on a name.
    uint32_t h = 2166136261u;
    // Reading the bytes as unsigned gives the same hash whether or not plain char is signed on the
    // platform.
    for (unsigned char c : s)
        h = (h ^ c) * 16777619u;
    return h;
}

// Drawing in a picture's coordinates from 0 to 1 (both axes scaled by the width), shapes by their signed
// distance, edges smoothed over one pixel.
class Canvas {
public:
    // Starts fully transparent, so whatever no shape covers stays see-through in the result.
    Canvas(int w, int h) : _w(w), _h(h), _px(static_cast<size_t>(w) * static_cast<size_t>(h), Rgba{0, 0, 0, 0}) {}

    // The given rectangle only limits which pixels are tested; dist decides the shape, negative
    // inside and positive outside, in picture units. The rectangle has to enclose the shape, or
    // the shape is cut off. It is widened by a few pixels for the smoothed edge and clipped to the
    // canvas, so shapes may reach past the picture.
    void Shape(Rgba c, float x0, float y0, float x1, float y1, const std::function<float(float, float)>& dist) {
        const float s = static_cast<float>(_w);
        const int ix0 = std::max(0, static_cast<int>(x0 * s) - 2), iy0 = std::max(0, static_cast<int>(y0 * s) - 2);
        const int ix1 = std::min(_w, static_cast<int>(x1 * s) + 3), iy1 = std::min(_h, static_cast<int>(y1 * s) + 3);
        for (int y = iy0; y < iy1; ++y)
            for (int x = ix0; x < ix1; ++x) {
                // Samples at the pixel's centre and scales the distance to pixels, which keeps the
                // smoothed edge one pixel wide at any picture size.
                const float d = dist((static_cast<float>(x) + 0.5f) / s, (static_cast<float>(y) + 0.5f) / s) * s;
                // A pixel centre exactly on the edge is half covered; half a pixel further in it
                // is fully covered, half a pixel further out not at all.
                const float cover = std::clamp(0.5f - d, 0.f, 1.f);
                if (cover > 0) Blend(x, y, c, cover);
            }
    }
    void Circle(Rgba c, float cx, float cy, float r) {
        Shape(c, cx - r, cy - r, cx + r, cy + r, [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; });
    }
    // r is the radius of the middle of the band and t its full thickness: r = 0.3 and t = 0.12
    // paint from 0.24 to 0.36.
    void Ring(Rgba c, float cx, float cy, float r, float t) {
        Shape(c, cx - r - t, cy - r - t, cx + r + t, cy + r + t,
              [=](float x, float y) { return std::fabs(std::hypot(x - cx, y - cy) - r) - t / 2; });
    }
    // Measures the distance to a box shrunk by the radius on each side, then takes the radius off
    // again, which rounds the corners. The radius should not exceed half the shorter side, or the
    // shrunk box would have a negative size.
    void Box(Rgba c, float x0, float y0, float x1, float y1, float radius) {
        const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, hx = (x1 - x0) / 2 - radius, hy = (y1 - y0) / 2 - radius;
        Shape(c, x0, y0, x1, y1, [=](float x, float y) {
            const float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
            return std::hypot(std::max(qx, 0.f), std::max(qy, 0.f)) + std::min(std::max(qx, qy), 0.f) - radius;
        });
    }
    void Line(Rgba c, float ax, float ay, float bx, float by, float width) {
        const float r = width / 2;
        Shape(c, std::min(ax, bx) - r, std::min(ay, by) - r, std::max(ax, bx) + r, std::max(ay, by) + r,
              [=](float x, float y) {
                  const float dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
                  // Finds the nearest point of the segment, 0 at one end and 1 at the other. The
                  // clamp gives the line round ends, and a segment of no length becomes a dot
                  // instead of a division by zero.
                  const float t = len2 > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / len2, 0.f, 1.f) : 0;
                  return std::hypot(x - ax - t * dx, y - ay - t * dy) - r;
              });
    }
    // A filled polygon, its edges smoothed by sampling each pixel four by four.
    void Polygon(Rgba c, const std::vector<std::pair<float, float>>& pts) {
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (auto [x, y] : pts) {
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
        const float s = static_cast<float>(_w);
        for (int y = std::max(0, static_cast<int>(y0 * s)); y < std::min(_h, static_cast<int>(y1 * s) + 1); ++y)
            for (int x = std::max(0, static_cast<int>(x0 * s)); x < std::min(_w, static_cast<int>(x1 * s) + 1); ++x) {
                // Counts the hits among 16 sample points and blends once with their share, so 8
                // hits give half cover. Blending per sample would give a different, weaker result.
                int inside = 0;
                for (int sy = 0; sy < 4; ++sy)
                    for (int sx = 0; sx < 4; ++sx)
                        inside += Inside(pts, (static_cast<float>(x) + (sx + 0.5f) / 4) / s,
                                         (static_cast<float>(y) + (sy + 0.5f) / 4) / s);
                if (inside) Blend(x, y, c, static_cast<float>(inside) / 16);
            }
    }
    void Star(Rgba c, float cx, float cy, float r) {
        std::vector<std::pair<float, float>> pts;
        for (int i = 0; i < 10; ++i) {
            // Ten corners 36 degrees apart alternate between the full radius and 0.45 of it. The
            // first lies at minus a quarter turn, which points up because y grows downwards.
            const float a = -1.5707963f + static_cast<float>(i) * 0.6283185f, rr = i % 2 ? r * 0.45f : r;
            pts.emplace_back(cx + rr * std::cos(a), cy + rr * std::sin(a));
        }
        Polygon(c, pts);
    }

    // Packs the pixels row by row from the top, with alpha in the highest byte, then red, green
    // and blue. White at half cover on an empty canvas becomes 0x80FFFFFF. The clamp keeps a
    // channel from spilling into its neighbour's bits.
    Picture Take() const {
        Picture p{_w, _h, {}};
        p.pixels.reserve(_px.size());
        for (const Rgba& c : _px) {
            auto byte = [](float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
            p.pixels.push_back(byte(c.a) << 24 | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b));
        }
        return p;
    }
    // The picture's height in drawing units, as its width is 1: a picture of 256 by 128 pixels
    // gives 0.5. Shapes meant to fill a picture that is not square use it for their lower edge.
    float Aspect() const { return static_cast<float>(_h) / static_cast<float>(_w); }

private:
    // Even-odd test: the point is inside when a ray towards larger x crosses the outline an odd
    // number of times. It works for concave outlines such as the star and the crown.
    static bool Inside(const std::vector<std::pair<float, float>>& pts, float x, float y) {
        bool in = false;
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            const auto [xi, yi] = pts[i];
            const auto [xj, yj] = pts[j];
            // The first condition skips horizontal edges, so the division never has a zero
            // divisor. Treating the two ends alike also counts a corner shared by two edges
            // consistently.
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
        }
        return in;
    }
    // Lays the colour over the pixel. The sum is divided by the resulting alpha because colours
    // are stored unmultiplied; without that, edges over an empty canvas would turn dark.
    void Blend(int x, int y, Rgba c, float cover) {
        Rgba& d = _px[static_cast<size_t>(y) * static_cast<size_t>(_w) + static_cast<size_t>(x)];
        const float a = c.a * cover, out = a + d.a * (1 - a);
        if (out <= 0) return;
        d = {(c.r * a + d.r * d.a * (1 - a)) / out, (c.g * a + d.g * d.a * (1 - a)) / out,
             (c.b * a + d.b * d.a * (1 - a)) / out, out};
    }
    int _w, _h;
    std::vector<Rgba> _px;
};

// Builds the face of a die from shared groups for n from 1 to 6: 5 is the centre plus both
// diagonals, 6 is both diagonals plus the two side pips.
void Pips(Canvas& c, int n) {
    const float lo = 0.28f, mid = 0.5f, hi = 0.72f, r = 0.085f;
    auto pip = [&](float x, float y) { c.Circle(INK, x, y, r); };
    if (n % 2) pip(mid, mid);
    if (n >= 2) pip(lo, lo), pip(hi, hi);
    if (n >= 4) pip(hi, lo), pip(lo, hi);
    if (n == 6) pip(lo, mid), pip(hi, mid);
}

void Face(Canvas& c, Rgba skin, Rgba back) {
    c.Circle(back, 0.5f, 0.5f, 0.5f);
    c.Circle(skin, 0.5f, 0.42f, 0.2f);
    // The shoulders reach down to 1.1, so the lower edge of a square picture cuts them off.
    c.Box(skin, 0.22f, 0.66f, 0.78f, 1.1f, 0.2f);
    c.Circle(INK, 0.43f, 0.4f, 0.025f);
    c.Circle(INK, 0.57f, 0.4f, 0.025f);
    c.Line(INK, 0.45f, 0.5f, 0.55f, 0.5f, 0.02f);
}

// The Ludo board from its board file: the four home yards in their colours, the track in white, each
// colour's column towards the centre, the centre split into the four colours.
void LudoBoard(Canvas& c) {
    c.Box({0.96f, 0.95f, 0.9f}, 0, 0, 1, 1, 0.02f);
    // The board is a grid of 15 by 15 cells, and the file's cell numbers count from the top left
    // corner. Cell 6 starts at 6/15 = 0.4.
    const float cell = 1.f / 15;
    const auto board = Engine::Resources::Assets::ReadJson("ludo/board.json");
    std::map<std::string, std::pair<int, int>> yard; // the home yard's corner cell per colour
    for (const auto& p : board["positions"]) {
        const std::string kind = p.value("kind", "");
        const int x = p["cell"][0].get<int>(), y = p["cell"][1].get<int>();
        // A missing or unknown colour falls back to white; the count before at avoids the
        // exception that at throws for an absent key.
        const Rgba colour = PLAYER_COLOURS.count(p.value("color", "")) ? PLAYER_COLOURS.at(p.value("color", "")) : WHITE;
        const float x0 = static_cast<float>(x) * cell, y0 = static_cast<float>(y) * cell;
        if (kind == "home") {
            // A yard is 6 cells wide and sits in a corner of the board, so one of its home cells
            // is enough to place it: cell (10, 2) gives the corner (9, 0). Further home cells of
            // that colour overwrite the entry.
            yard[p.value("color", "")] = {x < 7 ? 0 : 9, y < 7 ? 0 : 9};
        } else if (kind == "track" || kind == "column") {
            c.Box(SHADE, x0, y0, x0 + cell, y0 + cell, 0);
            // Inset by a twentieth of a cell, so that the grey box beneath shows as a grid line.
            c.Box(kind == "column" ? colour : WHITE, x0 + cell * 0.05f, y0 + cell * 0.05f, x0 + cell * 0.95f,
                  y0 + cell * 0.95f, 0);
        }
    }
    for (const auto& [name, corner] : yard) {
        const Rgba colour = PLAYER_COLOURS.count(name) ? PLAYER_COLOURS.at(name) : SHADE;
        const float x0 = static_cast<float>(corner.first) * cell, y0 = static_cast<float>(corner.second) * cell;
        // The coloured yard spans 6 cells and the white field inside it 4, leaving a border one
        // cell wide.
        c.Box(colour, x0, y0, x0 + 6 * cell, y0 + 6 * cell, cell * 0.3f);
        c.Box(WHITE, x0 + cell, y0 + cell, x0 + 5 * cell, y0 + 5 * cell, cell * 0.3f);
    }
    // A second pass over the positions, because the home circles must lie on top of the yards,
    // which are complete only after the first pass.
    for (const auto& p : board["positions"])
        if (p.value("kind", "") == "home") {
            const float x = (p["cell"][0].get<float>() + 0.5f) * cell, y = (p["cell"][1].get<float>() + 0.5f) * cell;
            const std::string name = p.value("color", "");
            c.Circle(PLAYER_COLOURS.count(name) ? PLAYER_COLOURS.at(name) : SHADE, x, y, cell * 0.42f);
        }
    // the centre: a triangle towards each colour's yard
    const float m = 0.5f, a = 6 * cell, b = 9 * cell;
    // Pairs each triangle of the centre with the corner of the yard whose colour it takes: left
    // with top left, top with top right, right with bottom right, bottom with bottom left. The
    // centre square runs from 0.4 to 0.6.
    const std::array<std::pair<std::vector<std::pair<float, float>>, std::pair<int, int>>, 4> sides = {{
        {{{a, a}, {a, b}, {m, m}}, {0, 0}},
        {{{a, a}, {b, a}, {m, m}}, {9, 0}},
        {{{b, a}, {b, b}, {m, m}}, {9, 9}},
        {{{a, b}, {b, b}, {m, m}}, {0, 9}},
    }};
    for (const auto& [pts, corner] : sides) {
        // Stays grey when no yard with a known colour was found at that corner.
        Rgba colour = SHADE;
        for (const auto& [name, at] : yard)
            if (at == corner && PLAYER_COLOURS.count(name)) colour = PLAYER_COLOURS.at(name);
        // the side of the centre that faces a yard's column
        c.Polygon(colour, pts);
    }
}

void SnakesBoard(Canvas& c) {
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            // Alternates like a chessboard; the top left square has an even sum and is green.
            const Rgba colour = (x + y) % 2 ? Rgba{0.98f, 0.93f, 0.75f} : Rgba{0.62f, 0.85f, 0.6f};
            c.Box(colour, x * 0.1f, y * 0.1f, x * 0.1f + 0.1f, y * 0.1f + 0.1f, 0);
        }
}

void MorabarabaBoard(Canvas& c) {
    c.Box(WHITE, 0, 0, 1, 1, 0.04f);
    const Rgba line{0.25f, 0.2f, 0.15f};
    // Three nested squares whose lines run through the cell centres of a grid of 7 by 7: 1/14,
    // 3/14 and 5/14 are the middles of its first three columns.
    for (float inset : {1.f / 14, 3.f / 14, 5.f / 14}) {
        const float lo = inset, hi = 1 - inset;
        c.Line(line, lo, lo, hi, lo, 0.012f), c.Line(line, hi, lo, hi, hi, 0.012f);
        c.Line(line, hi, hi, lo, hi, 0.012f), c.Line(line, lo, hi, lo, lo, 0.012f);
    }
    // The joining lines run from the outer square to the inner one, at the middles of the sides
    // and at the corners, and leave the centre open.
    const float a = 1.f / 14, b = 5.f / 14;
    c.Line(line, 0.5f, a, 0.5f, b, 0.012f), c.Line(line, 0.5f, 1 - b, 0.5f, 1 - a, 0.012f);
    c.Line(line, a, 0.5f, b, 0.5f, 0.012f), c.Line(line, 1 - b, 0.5f, 1 - a, 0.5f, 0.012f);
    c.Line(line, a, a, b, b, 0.012f), c.Line(line, 1 - a, a, 1 - b, b, 0.012f);
    c.Line(line, a, 1 - a, b, 1 - b, 0.012f), c.Line(line, 1 - a, 1 - a, 1 - b, 1 - b, 0.012f);
}

// The picture of a game (its icon, thumbnail or banner), in the game's colour with a sign of its board.
void GameCard(Canvas& c, const std::string& game) {
    const float h = c.Aspect();
    const std::map<std::string, Rgba> colours = {{"ludo", {0.2f, 0.45f, 0.9f}},     {"snakes", {0.3f, 0.65f, 0.3f}},
                                                 {"morabaraba", {0.6f, 0.4f, 0.2f}}, {"dots", {0.55f, 0.3f, 0.7f}},
                                                 {"esmfamil", {0.9f, 0.5f, 0.2f}},   {"tictactoe", {0.2f, 0.6f, 0.65f}}};
    c.Box(colours.count(game) ? colours.at(game) : SHADE, 0, 0, 1, h, 0.08f * h);
    // The sign is sized by the height, so it fits a wide banner: with h = 0.5 the radius is 0.18
    // and the sign spans 0.07 to 0.43 vertically.
    const float cx = 0.5f, cy = h / 2, r = 0.36f * h;
    if (game == "ludo") {
        c.Box(PLAYER_COLOURS.at("blue"), cx - r, cy - r, cx, cy, 0.02f);
        c.Box(PLAYER_COLOURS.at("green"), cx, cy - r, cx + r, cy, 0.02f);
        c.Box(PLAYER_COLOURS.at("red"), cx, cy, cx + r, cy + r, 0.02f);
        c.Box(PLAYER_COLOURS.at("yellow"), cx - r, cy, cx, cy + r, 0.02f);
        c.Circle(WHITE, cx, cy, r * 0.3f);
    } else if (game == "snakes") {
        c.Line(WHITE, cx - r * 0.6f, cy + r, cx - r * 0.6f, cy - r, r * 0.12f);
        c.Line(WHITE, cx + r * 0.0f, cy + r, cx + r * 0.0f, cy - r, r * 0.12f);
        // Four rungs half a radius apart, from 0.75 above the middle to 0.75 below it, between the
        // two rails drawn before.
        for (int i = 0; i < 4; ++i) {
            const float y = cy - r * 0.75f + static_cast<float>(i) * r * 0.5f;
            c.Line(WHITE, cx - r * 0.6f, y, cx, y, r * 0.1f);
        }
        c.Line({0.95f, 0.85f, 0.2f}, cx + r * 0.8f, cy - r, cx + r * 0.3f, cy, r * 0.16f);
        c.Line({0.95f, 0.85f, 0.2f}, cx + r * 0.3f, cy, cx + r * 0.8f, cy + r, r * 0.16f);
    } else if (game == "morabaraba") {
        c.Ring(WHITE, cx, cy, r * 0.8f, r * 0.1f);
        c.Circle(INK, cx - r * 0.3f, cy, r * 0.22f);
        c.Circle(WHITE, cx + r * 0.3f, cy, r * 0.22f);
    } else if (game == "dots") {
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x)
                c.Circle(WHITE, cx - r + static_cast<float>(x) * r, cy - r + static_cast<float>(y) * r, r * 0.1f);
        c.Line(WHITE, cx - r, cy - r, cx, cy - r, r * 0.08f);
        c.Line(WHITE, cx, cy - r, cx, cy, r * 0.08f);
    } else if (game == "tictactoe") {
        c.Line(WHITE, cx - r, cy - r, cx + r, cy + r, r * 0.18f);
        c.Line(WHITE, cx + r, cy - r, cx - r, cy + r, r * 0.18f);
    } else {
        // Of the games with a colour above, esmfamil is the one that gets here: a white sheet with
        // three written lines.
        c.Box(WHITE, cx - r, cy - r * 0.8f, cx + r, cy + r * 0.8f, 0.02f);
        for (int i = 0; i < 3; ++i)
            c.Line(INK, cx - r * 0.7f, cy - r * 0.4f + static_cast<float>(i) * r * 0.4f, cx + r * 0.7f,
                   cy - r * 0.4f + static_cast<float>(i) * r * 0.4f, r * 0.08f);
    }
}

// The first match wins, so exact names such as "ludo_board" have to stand before the general test
// for a game's prefix near the end, which would otherwise turn them into game cards.
void DrawNamed(Canvas& c, const std::string& name) {
    const float h = c.Aspect();
    const Rgba own = Hue(static_cast<float>(NameHash(name) % 360) / 360.f);
    if (name == "ludo_board") return LudoBoard(c);
    if (name == "ludo_square") return c.Ring(SHADE, 0.5f, 0.5f, 0.0f, 0.0f); // the board shows the squares
    if (name == "ludo_token" || name == "snakes_pawn" || name == "cow") {
        // The translucent shadow goes first, shifted right and down, so that only its rim shows
        // from under the disc.
        c.Circle({0.1f, 0.1f, 0.1f, 0.35f}, 0.52f, 0.55f, 0.46f);
        c.Circle(SHADE, 0.5f, 0.5f, 0.46f);
        c.Circle(WHITE, 0.5f, 0.5f, 0.36f);
        return;
    }
    if (name.starts_with("dice_")) {
        c.Box(SHADE, 0.02f, 0.02f, 0.98f, 0.98f, 0.16f);
        c.Box(WHITE, 0.05f, 0.05f, 0.95f, 0.95f, 0.14f);
        // The last character gives the number: "dice_5" shows 5, and a character outside 1 to 6 is
        // clamped, so "dice_0" shows 1. The prefix test ensures that the name is not empty.
        return Pips(c, std::clamp(name.back() - '0', 1, 6));
    }
    if (name == "snakes_board") return SnakesBoard(c);
    if (name == "snakes_square" || name == "snakes_block")
        return c.Box({1, 1, 1, 0.15f}, 0.04f, 0.04f * h, 0.96f, 0.96f * h, 0.06f);
    if (name == "snakes_ladder") {
        c.Line({0.55f, 0.35f, 0.15f}, 0.2f, 0, 0.2f, h, 0.1f);
        c.Line({0.55f, 0.35f, 0.15f}, 0.8f, 0, 0.8f, h, 0.1f);
        // Rungs keep a fixed spacing, so a longer ladder gets more of them instead of stretched
        // ones: h = 2 gives seven, from 0.15 to 1.95.
        for (float y = 0.15f; y < h; y += 0.3f)
            c.Line({0.55f, 0.35f, 0.15f}, 0.2f, y, 0.8f, y, 0.08f);
        return;
    }
    if (name == "snakes_snake") {
        // The circles are 0.05 apart vertically with a radius of 0.14, so they overlap into one
        // winding body, and a taller picture gets more bends.
        for (float y = 0; y < h; y += 0.05f)
            c.Circle({0.85f, 0.3f, 0.3f}, 0.5f + 0.25f * std::sin(y * 6), y, 0.14f);
        c.Circle(INK, 0.45f, 0.05f, 0.03f);
        return;
    }
    if (name == "morabaraba_board") return MorabarabaBoard(c);
    if (name == "dots_dot") return c.Circle(WHITE, 0.5f, 0.5f * h, 0.45f);
    // Half the shorter side as the radius rounds the ends completely, whether the line is
    // horizontal or vertical.
    if (name == "dots_line") return c.Box(WHITE, 0, 0, 1, h, std::min(0.5f, h / 2));
    if (name == "dots_box") return c.Box(WHITE, 0.04f, 0.04f * h, 0.96f, 0.96f * h, 0.05f);
    if (name == "dots_frame") return c.Ring(WHITE, 0.5f, 0.5f, 0.45f, 0.06f);
    if (name == "tictactoe_x") {
        c.Line({0.9f, 0.3f, 0.3f}, 0.2f, 0.2f, 0.8f, 0.8f, 0.14f);
        return c.Line({0.9f, 0.3f, 0.3f}, 0.8f, 0.2f, 0.2f, 0.8f, 0.14f);
    }
    if (name == "tictactoe_o") return c.Ring({0.2f, 0.5f, 0.9f}, 0.5f, 0.5f, 0.3f, 0.12f);
    if (name == "tictactoe_empty") return c.Box({1, 1, 1, 0.12f}, 0.04f, 0.04f, 0.96f, 0.96f, 0.06f);
    if (name == "coin") {
        c.Circle({0.8f, 0.6f, 0.1f}, 0.5f, 0.5f, 0.48f);
        c.Circle({1, 0.82f, 0.25f}, 0.5f, 0.5f, 0.4f);
        return c.Ring({0.8f, 0.6f, 0.1f}, 0.5f, 0.5f, 0.28f, 0.05f);
    }
    if (name == "vip_badge" || name == "vip_banner") {
        c.Box({0.45f, 0.2f, 0.6f}, 0, 0, 1, h, 0.15f * h);
        const float cy = h / 2, r = h * 0.35f;
        // The crown is one concave outline of seven corners, from the lower left over three peaks
        // to the lower right. Its size follows the height, which lets the badge and a wide banner
        // share it.
        return c.Polygon({1, 0.82f, 0.25f}, {{0.5f - r, cy + r * 0.6f}, {0.5f - r, cy - r * 0.6f}, {0.5f - r * 0.5f, cy},
                                           {0.5f, cy - r}, {0.5f + r * 0.5f, cy}, {0.5f + r, cy - r * 0.6f},
                                           {0.5f + r, cy + r * 0.6f}});
    }
    if (name == "xp_star") return c.Star({1, 0.8f, 0.2f}, 0.5f, 0.52f, 0.48f);
    if (name == "checkmark") {
        c.Line(WHITE, 0.2f, 0.55f, 0.42f, 0.76f, 0.13f);
        // Starts where the first stroke ends; the round ends of both lines close the joint.
        return c.Line(WHITE, 0.42f, 0.76f, 0.82f, 0.28f, 0.13f);
    }
    if (name == "confetti") return c.Box(WHITE, 0.2f, 0.35f, 0.8f, 0.65f, 0.05f);
    if (name == "fade") return c.Box(WHITE, 0, 0, 1, h, 0);
    if (name == "network") {
        for (int i = 0; i < 3; ++i)
            c.Ring(WHITE, 0.5f, 0.8f, 0.18f + 0.17f * static_cast<float>(i), 0.07f);
        c.Box({0, 0, 0, 0}, 0, 0.8f, 1, 1, 0);
        return c.Circle(WHITE, 0.5f, 0.78f, 0.07f);
    }
    if (name.starts_with("avatar_") || name == "default_avatar") {
        const Rgba back = name == "default_avatar" ? SHADE : own;
        const std::array<Rgba, 3> skins = {Rgba{0.98f, 0.85f, 0.7f}, {0.85f, 0.65f, 0.48f}, {0.6f, 0.42f, 0.3f}};
        // The skin depends on the same hash as the background hue. As 360 is a multiple of 3,
        // names with the same hue also get the same skin.
        return Face(c, skins[NameHash(name) % 3], back);
    }
    if (name.starts_with("cover_") || name == "default_avatar_frame") {
        const Rgba ring = name == "default_avatar_frame" ? SHADE : own;
        c.Ring(ring, 0.5f, 0.5f, 0.44f, 0.08f);
        if (name != "default_avatar_frame")
            for (int i = 0; i < 8; ++i) {
                // Steps of 45 degrees put eight stars on the middle of the ring.
                const float a = static_cast<float>(i) * 0.785398f;
                c.Star(WHITE, 0.5f + 0.44f * std::cos(a), 0.5f + 0.44f * std::sin(a), 0.05f);
            }
        return;
    }
    if (name.starts_with("group_")) {
        c.Box(own, 0, 0, 1, 1, 0.2f);
        for (int i = 0; i < 3; ++i) {
            const float x = 0.25f + 0.25f * static_cast<float>(i);
            c.Circle(WHITE, x, 0.42f, 0.08f);
            c.Box(WHITE, x - 0.1f, 0.54f, x + 0.1f, 0.75f, 0.08f);
        }
        return;
    }
    if (name.starts_with("theme_")) {
        // A theme with another name gets the blue base.
        const Rgba base = name == "theme_dark" ? Rgba{0.15f, 0.16f, 0.2f} : name == "theme_light" ? Rgba{0.95f, 0.95f, 0.97f} : Rgba{0.2f, 0.3f, 0.5f};
        c.Box(base, 0, 0, 1, 1, 0.15f);
        return c.Box({0.3f, 0.55f, 0.95f}, 0.2f, 0.6f, 0.8f, 0.8f, 0.06f);
    }
    if (name == "icon_login" || name == "icon_register") {
        c.Circle(WHITE, 0.5f, 0.35f, 0.17f);
        c.Box(WHITE, 0.22f, 0.58f, 0.78f, 0.92f, 0.14f);
        // The plus sign's box is painted after the figure, so it covers the lower right of the
        // shoulders.
        if (name == "icon_register") c.Box(own, 0.66f, 0.62f, 0.96f, 0.92f, 0.05f), c.Line(WHITE, 0.7f, 0.77f, 0.92f, 0.77f, 0.05f), c.Line(WHITE, 0.81f, 0.66f, 0.81f, 0.88f, 0.05f);
        return;
    }
    for (const char* game : {"ludo", "snakes", "morabaraba", "dots", "esmfamil", "tictactoe"})
        if (name.starts_with(std::string(game) + "_")) return GameCard(c, game);
    // a card of the name's own colour
    c.Box(own, 0, 0, 1, h, 0.1f * std::min(1.f, h));
}

} // namespace

// Draw depends on this not throwing standard exceptions: without a usable catalogue it still
// paints, at its default size.
bool Known(const std::string& sprite) {
    try {
        return Engine::Resources::Sprites::Has(sprite);
    } catch (const std::exception&) {
        return false; // no catalogue, or an unreadable one
    }
}

Picture Draw(const std::string& sprite) {
    int w = 128, h = 128;
    if (Known(sprite)) {
        const auto s = Engine::Resources::Sprites::Get(sprite);
        // Both sides must be positive, otherwise the default of 128 by 128 stays; this also keeps
        // the divisor below above zero.
        if (s->Width > 0 && s->Height > 0) w = s->Width, h = s->Height;
    }
    // enough pixels for the board games' boards, and a limit for the rest
    const int longest = std::max(w, h);
    // Scales the longer side to the target and keeps the proportions: 1000 by 500 becomes 256 by
    // 128, and 32 by 16 becomes 64 by 32. A name ending in "board" gets 600 whatever its listed
    // size.
    const int target = sprite.ends_with("board") ? 600 : std::clamp(longest, 64, 256);
    // Integer division can reach 0 for a very thin picture, such as 1 * 256 / 1000, so at least
    // one pixel is kept. Canvas divides by the width.
    w = std::max(1, w * target / longest);
    h = std::max(1, h * target / longest);
    Canvas canvas(w, h);
    DrawNamed(canvas, sprite);
    return canvas.Take();
}

} // namespace App::WindowArt
