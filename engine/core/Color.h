/*
 * A plain colour value that starts as opaque white and is compared channel by channel without
 * tolerance, so a rounding difference makes two colours unequal.
 */
#pragma once

namespace Engine {

// RGBA, each 0-1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color& x, const Color& y) {
        return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
    }
    static Color White() { return {1, 1, 1, 1}; }
    static Color Black() { return {0, 0, 0, 1}; }
    static Color Clear() { return {0, 0, 0, 0}; }
};

} // namespace Engine
