#pragma once
#include "engine/core/Color.h"

#include <optional>
#include <string>
#include <string_view>

namespace Engine::Ui {

struct Hsv {
    float h = 0, s = 0, v = 0; // each 0-1; h wraps around
};

// Colour conversions.
class ColorUtility {
public:
    static Hsv RGBToHSV(Engine::Color rgb);
    static void RGBToHSV(Engine::Color rgb, float& h, float& s, float& v);
    // Alpha is 1; h is taken modulo 1.
    static Engine::Color HSVToRGB(float h, float s, float v);
    // "#RRGGBB" or "#RRGGBBAA" (hex digits of either case); none for anything else.
    static std::optional<Engine::Color> ParseHex(std::string_view text);
    // "RRGGBB" / "RRGGBBAA", upper case.
    static std::string ToHexRGB(Engine::Color c);
    static std::string ToHexRGBA(Engine::Color c);
};

} // namespace Engine::Ui
