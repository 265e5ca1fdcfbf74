#pragma once
#include <optional>
#include <type_traits>

namespace Engine::Json {

// An optional member that is left out of the written object while it has no value, where a plain
// std::optional would be written as null. Reads like std::optional: a missing or null key keeps it unset.
template <class T>
class Omit : public std::optional<T> {
public:
    using std::optional<T>::optional;
    using std::optional<T>::operator=;

    Omit() = default;
    Omit(const std::optional<T>& other) : std::optional<T>(other) {}
    Omit(std::optional<T>&& other) : std::optional<T>(std::move(other)) {}

    // Without this, std::optional's own comparison templates are ambiguous for two Omit values.
    friend bool operator==(const Omit& a, const Omit& b) {
        return static_cast<const std::optional<T>&>(a) == static_cast<const std::optional<T>&>(b);
    }
};

template <class T>
struct IsOmit : std::false_type {};
template <class T>
struct IsOmit<Omit<T>> : std::true_type {};

} // namespace Engine::Json
