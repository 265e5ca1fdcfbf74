#pragma once
#include "engine/json/Serializer.h"

#include <optional>
#include <string>
#include <string_view>

namespace Engine::Json {

// Compact text, UTF-8 written raw. Broken UTF-8 in a string is replaced by U+FFFD; never throws.
std::string Dump(const Value& value);
// The same with a 2-space indent (for log lines a person reads).
std::string DumpIndented(const Value& value);

// Parses a whole text; throws JsonReadError (at the root, with the byte offset) when it does not parse.
Value Parse(std::string_view text);
// Parses a whole text; none when it does not parse.
std::optional<Value> TryParse(std::string_view text);

namespace Detail {
// The same through the JSON library's own parser, which Parse and TryParse give the texts their faster
// reader does not take: the yardstick that reader is checked against (tests, fuzz target).
std::optional<Value> TryParseWithLibrary(std::string_view text);
} // namespace Detail

template <Serializable T>
Value ToJson(const T& model) {
    return Serializer<T>::Write(model);
}

// Reads a value into a default-constructed T. A null root gives the default T. Throws JsonReadError.
template <Serializable T>
T FromJson(const Value& value) {
    T result{};
    ReadPath root;
    ReadValue(value, result, root);
    return result;
}

template <Serializable T>
std::string ToText(const T& model) {
    return Dump(ToJson(model));
}

// Parses and reads; throws JsonReadError for a text that does not parse or does not fit T.
template <Serializable T>
T FromText(std::string_view text) {
    return FromJson<T>(Parse(text));
}

} // namespace Engine::Json
