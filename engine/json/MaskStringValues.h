#pragma once
#include <array>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace Engine::Json {

inline constexpr std::array<std::string_view, 3> DefaultMaskedKeys{"token", "refreshToken", "otp"};

// Replaces every JSON string value that belongs to one of `keys` by "***", anywhere in `text`: in a JSON
// text, in a JSON fragment inside a log message, at any depth, and in escaped JSON held by a JSON string
// ({\"token\":\"abc\"}, at any level of escaping). Keys match exactly ("tokenExpires" is not "token");
// values that are objects, arrays, numbers, booleans or null stay as they are, as does everything else.
// A value whose closing quote is missing is masked up to the end of the text (or of the string that
// holds it). Keys are plain text and must not contain quotes or backslashes.
std::string MaskStringValues(std::string_view text,
                             std::span<const std::string_view> keys = DefaultMaskedKeys);
std::string MaskStringValues(std::string_view text, std::initializer_list<std::string_view> keys);

} // namespace Engine::Json
