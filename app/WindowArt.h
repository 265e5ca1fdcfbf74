#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The pictures of the sprites, drawn by code from simple shapes (and the Ludo board from its board data),
// so that nothing of them is taken from elsewhere. Pictures meant to be tinted (tokens, pawns, buttons)
// are drawn in white and greys.
namespace App::WindowArt {

struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels; // 0xAARRGGBB, row by row, alpha not premultiplied
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + x]; }
};

// The sprite catalogue has the name (false, too, when there is no catalogue).
bool Known(const std::string& sprite);

// The picture of a sprite of the catalogue; a plain rounded card for a name it has no drawing for.
Picture Draw(const std::string& sprite);

} // namespace App::WindowArt
