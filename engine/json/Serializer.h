/*
 * Converts C++ values to and from an ordered JSON tree, with the conversion for a type picked at
 * compile time by template specialization. Writing builds the tree from the leaves up, as
 * containers and models call Write for their parts. Reading starts in ReadValue, which filters out
 * null before Read runs; vectors and models send their parts through it again, so the null rule
 * holds at depth. Nested reads also link a ReadPath node on the stack to the caller's node, which
 * lets a type or range failure name its place.
 */
#pragma once
#include "engine/json/EnumStrings.h"
#include "engine/json/Field.h"
#include "engine/json/JsonReadError.h"
#include "engine/json/Omit.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

namespace Engine::Json {

using Value = nlohmann::ordered_json;

// Where a value sits in the text being read, as a chain of stack nodes; the text form is built only
// when an error is thrown.
class ReadPath {
public:
    ReadPath() = default;
    // The node borrows both arguments: the parent and the text behind key must outlive it. Nodes
    // are therefore locals of the read that descends.
    ReadPath(const ReadPath& parent, std::string_view key) : _parent(&parent), _key(key) {}
    ReadPath(const ReadPath& parent, std::size_t index) : _parent(&parent), _index(index), _isIndex(true) {}
    ReadPath(const ReadPath&) = delete;
    ReadPath& operator=(const ReadPath&) = delete;

    std::string ToString() const;
    // Being noreturn, it lets a Read test its input and carry on below without an else or a
    // return.
    [[noreturn]] void Fail(std::string reason) const;

private:
    const ReadPath* _parent = nullptr;
    std::string_view _key;
    std::size_t _index = 0;
    // Tells an index node from a key node, as index 0 is also what a key node holds.
    bool _isIndex = false;
};

namespace Detail {
const char* TypeName(const Value& v);
[[noreturn]] void FailType(const ReadPath& path, const char* expected, const Value& got);
void WarnFallback(const ReadPath& path, std::string_view text, std::string_view fallback);
void ErrorUndeclaredEnum(long long value);
// Plain widening of 0.1f to double would be written as 0.10000000149011612.
double ShortestFloat(float f);
} // namespace Detail

// Serializer<T>::Write(const T&) -> Value and Serializer<T>::Read(const Value&, T&, const ReadPath&).
// Read is never called with null: a null keeps the target's default (see ReadValue).
template <class T>
struct Serializer;

// Tests declarations only, not bodies: a vector of an unsupported type satisfies it and fails
// later, when its Write or Read is instantiated.
template <class T>
concept Serializable = requires(const T& c, T& m, const Value& v, const ReadPath& p) {
    { Serializer<T>::Write(c) } -> std::same_as<Value>;
    Serializer<T>::Read(v, m, p);
};

// Reads one value; null (and, at the call sites, a missing key) keeps what `out` already holds.
template <Serializable T>
void ReadValue(const Value& in, T& out, const ReadPath& path) {
    // Null never clears a target: an optional already holding 5 still holds 5 afterwards.
    if (in.is_null()) return;
    Serializer<T>::Read(in, out, path);
}

template <>
struct Serializer<bool> {
    static Value Write(bool v) { return Value(v); }
    static void Read(const Value& in, bool& out, const ReadPath& path) {
        if (!in.is_boolean()) Detail::FailType(path, "bool", in);
        out = in.get<bool>();
    }
};

template <>
struct Serializer<std::int32_t> {
    static Value Write(std::int32_t v) { return Value(v); }
    static void Read(const Value& in, std::int32_t& out, const ReadPath& path) {
        // True for signed and unsigned storage, false for a float, so 1.0 is refused. The
        // library's parser stores 7 as unsigned and -7 as signed, hence the two branches.
        if (!in.is_number_integer()) Detail::FailType(path, "integer", in);
        if (in.is_number_unsigned()) {
            auto u = in.get<std::uint64_t>();
            // Compared at 64 bits before narrowing; a cast first would turn 4294967297 into 1.
            if (u > static_cast<std::uint64_t>(INT32_MAX)) path.Fail("int32 out of range");
            out = static_cast<std::int32_t>(u);
        } else {
            auto s = in.get<std::int64_t>();
            // The upper bound matters here too: a Value built in code from a signed 64-bit
            // 3000000000 is stored as signed.
            if (s < INT32_MIN || s > INT32_MAX) path.Fail("int32 out of range");
            out = static_cast<std::int32_t>(s);
        }
    }
};

template <>
struct Serializer<std::int64_t> {
    static Value Write(std::int64_t v) { return Value(v); }
    static void Read(const Value& in, std::int64_t& out, const ReadPath& path) {
        if (!in.is_number_integer()) Detail::FailType(path, "integer", in);
        if (in.is_number_unsigned()) {
            auto u = in.get<std::uint64_t>();
            // 9223372036854775808 is one past the limit and would turn negative in the cast. The
            // signed branch needs no test, since the storage is already 64 bits wide.
            if (u > static_cast<std::uint64_t>(INT64_MAX)) path.Fail("int64 out of range");
            out = static_cast<std::int64_t>(u);
        } else {
            out = in.get<std::int64_t>();
        }
    }
};

template <>
struct Serializer<double> {
    static Value Write(double v) { return Value(v); }
    static void Read(const Value& in, double& out, const ReadPath& path) {
        // Integers are accepted as well: 3 reads as 3.0, and beyond 2^53 a value may be rounded.
        if (!in.is_number()) Detail::FailType(path, "number", in);
        out = in.get<double>();
    }
};

template <>
struct Serializer<float> {
    // Written with the shortest decimal form that reads back as the same float (0.1f gives 0.1).
    static Value Write(float v) { return Value(Detail::ShortestFloat(v)); }
    static void Read(const Value& in, float& out, const ReadPath& path);
};

template <>
struct Serializer<std::string> {
    static Value Write(const std::string& v) { return Value(v); }
    static void Read(const Value& in, std::string& out, const ReadPath& path) {
        // Must come before get_ref, which throws the library's own exception, without a path, on
        // another type.
        if (!in.is_string()) Detail::FailType(path, "string", in);
        out = in.get_ref<const std::string&>();
    }
};

// Any JSON, kept as it is.
template <>
struct Serializer<Value> {
    static Value Write(const Value& v) { return v; }
    static void Read(const Value& in, Value& out, const ReadPath&) { out = in; }
};

template <class T>
struct Serializer<std::vector<T>> {
    static Value Write(const std::vector<T>& v) {
        // Starting from an explicit array makes an empty vector come out as [] and not null.
        Value out = Value::array();
        for (const auto& item : v)
            out.push_back(Serializer<T>::Write(item));
        return out;
    }
    // A null element reads as a default-constructed element.
    static void Read(const Value& in, std::vector<T>& out, const ReadPath& path) {
        if (!in.is_array()) Detail::FailType(path, "array", in);
        std::vector<T> result;
        result.reserve(in.size());
        for (std::size_t i = 0; i < in.size(); ++i) {
            ReadPath itemPath(path, i);
            T item{};
            ReadValue(in[i], item, itemPath);
            result.push_back(std::move(item));
        }
        // Replaces the old elements instead of appending. Since result is filled aside, a failing
        // element leaves out unchanged.
        out = std::move(result);
    }
};

template <class T>
struct Serializer<std::optional<T>> {
    static Value Write(const std::optional<T>& v) { return v ? Serializer<T>::Write(*v) : Value(nullptr); }
    static void Read(const Value& in, std::optional<T>& out, const ReadPath& path) {
        // Starts from a fresh T, so keys missing from a model inside the optional get T's
        // defaults, not what out held before. Read can be called directly because ReadValue has
        // already stopped null.
        T value{};
        Serializer<T>::Read(in, value, path);
        out = std::move(value);
    }
};

// Needed although Omit derives from std::optional: partial specializations match the exact type,
// not a base class.
template <class T>
struct Serializer<Omit<T>> {
    // Only reached where the Omit is not a model member (an array element, the root): written as null.
    static Value Write(const Omit<T>& v) { return v ? Serializer<T>::Write(*v) : Value(nullptr); }
    static void Read(const Value& in, Omit<T>& out, const ReadPath& path) {
        T value{};
        Serializer<T>::Read(in, value, path);
        out = std::move(value);
    }
};

template <JsonEnum E>
struct Serializer<E> {
    // A value outside the declared table is written as null with an error line.
    static Value Write(E v) {
        if (auto text = EnumText(v)) return Value(std::string(*text));
        Detail::ErrorUndeclaredEnum(static_cast<long long>(v));
        return Value(nullptr);
    }
    static void Read(const Value& in, E& out, const ReadPath& path) {
        if (!in.is_string()) Detail::FailType(path, "string", in);
        const auto& text = in.get_ref<const std::string&>();
        const auto& table = Detail::EnumTableOf<E>();
        if (auto e = table.ValueOf(text)) {
            out = *e;
            return;
        }
        // Reached only when the table does not know the text. With no fallback declared, the read
        // fails.
        if (table.fallback) {
            Detail::WarnFallback(path, text, table.TextOf(*table.fallback).value_or(""));
            out = *table.fallback;
            return;
        }
        path.Fail("unknown value " + Value(text).dump(-1, ' ', false, Value::error_handler_t::replace));
    }
};

template <JsonModel T>
struct Serializer<T> {
    static Value Write(const T& v) {
        Value out = Value::object();
        // The comma fold runs left to right and the ordered Value keeps insertion order, so keys
        // are written in the order JsonFields() lists them.
        std::apply([&](const auto&... field) { (WriteField(out, v, field), ...); }, T::JsonFields());
        return out;
    }
    static void Read(const Value& in, T& out, const ReadPath& path) {
        if (!in.is_object()) Detail::FailType(path, "object", in);
        // Only declared fields are looked up, so unknown keys are ignored. Members are assigned
        // one by one: if the third field fails, the first two keep their new values.
        std::apply([&](const auto&... field) { (ReadField(in, out, path, field), ...); }, T::JsonFields());
    }

private:
    template <class C, class M>
    static void WriteField(Value& out, const T& v, const Field<C, M>& field) {
        const M& member = v.*(field.member);
        // Must return before out[...] below, which would create the key.
        if constexpr (IsOmit<M>::value) {
            if (!member.has_value()) return;
        }
        out[std::string(field.key)] = Serializer<M>::Write(member);
    }
    template <class C, class M>
    static void ReadField(const Value& in, T& out, const ReadPath& path, const Field<C, M>& field) {
        auto it = in.find(field.key);
        if (it == in.end()) return;
        ReadPath memberPath(path, field.key);
        // Reads in place, so a nested model keeps its current members for keys its object lacks.
        ReadValue(*it, out.*(field.member), memberPath);
    }
};

} // namespace Engine::Json
