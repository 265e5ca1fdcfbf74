/*
 * Converts colours between RGB, HSV and hex text. Hue is a fraction of a full turn split into six
 * sectors, which RGBToHSV derives from the largest channel and HSVToRGB uses to pick the channel
 * order. ParseHex requires a leading # that the ToHex functions do not write, so their output
 * needs one added to be parsed back.
 */
#include "engine/ui/ColorUtility.h"

#include <algorithm>
#include <cmath>

namespace Engine::Ui {

Hsv ColorUtility::RGBToHSV(Engine::Color c) {
    const float max = std::max({c.r, c.g, c.b});
    const float min = std::min({c.r, c.g, c.b});
    const float delta = max - min;
    Hsv out;
    out.v = max;
    out.s = max > 0 ? delta / max : 0;
    // Greys keep hue 0; going on would divide by zero.
    if (delta <= 0) return out;
    float h;
    if (max == c.r)
        h = (c.g - c.b) / delta;
    else if (max == c.g)
        h = 2 + (c.b - c.r) / delta;
    else
        h = 4 + (c.r - c.g) / delta;
    h /= 6;
    // Hues between magenta and red come out negative: (1, 0, 0.5) gives -0.083, wrapped to 0.917.
    if (h < 0) h += 1;
    out.h = h;
    return out;
}

void ColorUtility::RGBToHSV(Engine::Color rgb, float& h, float& s, float& v) {
    Hsv x = RGBToHSV(rgb);
    h = x.h;
    s = x.s;
    v = x.v;
}

Engine::Color ColorUtility::HSVToRGB(float h, float s, float v) {
    // Written negated so that a NaN saturation also gives grey.
    if (!(s > 0)) return {v, v, v, 1};
    if (!std::isfinite(h)) h = 0;
    h = h - std::floor(h);
    const float sector = h * 6;
    // A tiny negative h can round to exactly 1 above, making the sector 6; held at 5 with f = 1 it
    // still gives red.
    const int i = std::min(5, static_cast<int>(std::floor(sector)));
    const float f = sector - static_cast<float>(i);
    const float p = v * (1 - s);
    const float q = v * (1 - s * f);
    const float t = v * (1 - s * (1 - f));
    switch (i) {
    case 0:
        return {v, t, p, 1};
    case 1:
        return {q, v, p, 1};
    case 2:
        return {p, v, t, 1};
    case 3:
        return {p, q, v, 1};
    case 4:
        return {t, p, v, 1};
    default:
        return {v, p, q, 1};
    }
}

namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
std::string Hex2(float channel) {
    static const char* digits = "0123456789ABCDEF";
    // 0.5 becomes 127.5, rounded to 128 and written 80.
    const int v = static_cast<int>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
    return {digits[v >> 4], digits[v & 15]};
}
} // namespace

std::optional<Engine::Color> ColorUtility::ParseHex(std::string_view text) {
    if (text.size() != 7 && text.size() != 9) return std::nullopt;
    if (text[0] != '#') return std::nullopt;
    float channels[4] = {1, 1, 1, 1};
    // Seven characters fill three channels and leave alpha at 1; nine fill four.
    for (size_t k = 0; k * 2 + 1 < text.size(); ++k) {
        const int hi = HexDigit(text[1 + k * 2]);
        const int lo = HexDigit(text[2 + k * 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        channels[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return Engine::Color{channels[0], channels[1], channels[2], channels[3]};
}

std::string ColorUtility::ToHexRGB(Engine::Color c) {
    return Hex2(c.r) + Hex2(c.g) + Hex2(c.b);
}
std::string ColorUtility::ToHexRGBA(Engine::Color c) {
    return ToHexRGB(c) + Hex2(c.a);
}

} // namespace Engine::Ui
