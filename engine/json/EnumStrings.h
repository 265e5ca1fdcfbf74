#pragma once
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

namespace Engine::Json {

// The fixed wire strings of an enumeration. Declare them next to the enum with a function found by
// argument-dependent lookup (a free function in the enum's namespace, or a friend in its class):
//
//     enum class Gender { Male, Female };
//     constexpr auto JsonEnumStrings(Gender) {
//         return Engine::Json::EnumStrings<Gender>({{Gender::Male, "M"}, {Gender::Female, "F"}});
//     }
//
// An unknown string is a read error. With a fallback (second argument), it reads as the fallback and a
// warning is logged instead.
template <class E, std::size_t N>
struct EnumTable {
    std::array<std::pair<E, std::string_view>, N> items;
    std::optional<E> fallback;

    constexpr std::optional<std::string_view> TextOf(E value) const {
        for (const auto& [e, text] : items)
            if (e == value) return text;
        return std::nullopt;
    }
    constexpr std::optional<E> ValueOf(std::string_view text) const {
        for (const auto& [e, t] : items)
            if (t == text) return e;
        return std::nullopt;
    }
};

template <class E, std::size_t N>
requires std::is_enum_v<E>
constexpr EnumTable<E, N> EnumStrings(const std::pair<E, std::string_view> (&items)[N]) {
    EnumTable<E, N> table{};
    for (std::size_t i = 0; i < N; ++i)
        table.items[i] = items[i];
    return table;
}

template <class E, std::size_t N>
requires std::is_enum_v<E>
constexpr EnumTable<E, N> EnumStrings(const std::pair<E, std::string_view> (&items)[N], E fallback) {
    auto table = EnumStrings<E, N>(items);
    table.fallback = fallback;
    return table;
}

template <class E>
concept JsonEnum = std::is_enum_v<E> && requires(E e) {
    { JsonEnumStrings(e).ValueOf(std::string_view()) } -> std::same_as<std::optional<E>>;
};

namespace Detail {
template <JsonEnum E>
const auto& EnumTableOf() {
    static const auto table = JsonEnumStrings(E{});
    return table;
}
} // namespace Detail

// The wire string of a declared enum value; none for a value outside the table.
template <JsonEnum E>
std::optional<std::string_view> EnumText(E value) {
    return Detail::EnumTableOf<E>().TextOf(value);
}

// The enum value of a wire string; none when the string is unknown (the fallback is not applied here).
template <JsonEnum E>
std::optional<E> ParseEnum(std::string_view text) {
    return Detail::EnumTableOf<E>().ValueOf(text);
}

} // namespace Engine::Json
