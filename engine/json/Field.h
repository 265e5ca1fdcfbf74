#pragma once
#include <string_view>
#include <tuple>
#include <type_traits>

namespace Engine::Json {

// One member of a model with its wire key. Models list their members, in the order they are written,
// from a static member function:
//
//     struct PlayerPacket {
//         std::string id;
//         int32_t score = 0;
//         ENGINE_JSON_FIELDS(Engine::Json::Field("id", &PlayerPacket::id),
//                            Engine::Json::Field("score", &PlayerPacket::score))
//     };
//
// which is the same as writing `static constexpr auto JsonFields() { return std::tuple{...}; }` by hand.
// A derived model can write `std::tuple_cat(Base::JsonFields(), std::tuple{...})`.
template <class Class, class Member>
struct Field {
    using ClassType = Class;
    using MemberType = Member;

    std::string_view key;
    Member Class::*member;

    constexpr Field(std::string_view k, Member Class::*m) : key(k), member(m) {}
};

template <class T>
concept JsonModel = requires {
    {T::JsonFields()};
};

} // namespace Engine::Json

#define ENGINE_JSON_FIELDS(...)                                                                              \
    static constexpr auto JsonFields() {                                                                     \
        return std::tuple{__VA_ARGS__};                                                                      \
    }
