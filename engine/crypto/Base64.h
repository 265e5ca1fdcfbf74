#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Crypto {

// Standard base64 (RFC 4648 alphabet, "=" padding, no line breaks).
class Base64 {
public:
    static std::string Encode(std::span<const std::uint8_t> bytes);
    static std::string Encode(std::string_view bytes);
    // Strict: none for a length that is not a multiple of 4, a character outside the alphabet, padding
    // anywhere but at the end, or unused bits that are not zero (so each byte string has one encoding).
    static std::optional<std::vector<std::uint8_t>> Decode(std::string_view text);
};

} // namespace Engine::Crypto
