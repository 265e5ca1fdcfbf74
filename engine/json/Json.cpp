#include "engine/json/Json.h"
#include "engine/core/Console.h"

#include <fmt/format.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <unordered_map>

namespace Engine::Json {

std::string ReadPath::ToString() const {
    // Collect the chain root-first.
    std::vector<const ReadPath*> chain;
    for (const ReadPath* p = this; p && p->_parent; p = p->_parent)
        chain.push_back(p);
    std::string out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const ReadPath& node = **it;
        if (node._isIndex) {
            out += '[';
            out += std::to_string(node._index);
            out += ']';
        } else {
            if (!out.empty()) out += '.';
            out.append(node._key);
        }
    }
    return out;
}

void ReadPath::Fail(std::string reason) const {
    throw JsonReadError(ToString(), std::move(reason));
}

namespace Detail {

const char* TypeName(const Value& v) {
    switch (v.type()) {
    case Value::value_t::null:
        return "null";
    case Value::value_t::object:
        return "object";
    case Value::value_t::array:
        return "array";
    case Value::value_t::string:
        return "string";
    case Value::value_t::boolean:
        return "bool";
    case Value::value_t::number_integer:
    case Value::value_t::number_unsigned:
        return "integer";
    case Value::value_t::number_float:
        return "number";
    case Value::value_t::binary:
        return "binary";
    case Value::value_t::discarded:
        return "discarded";
    }
    return "unknown";
}

void FailType(const ReadPath& path, const char* expected, const Value& got) {
    path.Fail(fmt::format("expected {}, got {}", expected, TypeName(got)));
}

void WarnFallback(const ReadPath& path, std::string_view text, std::string_view fallback) {
    Console::Warning(fmt::format("Json: {}: unknown value {}, read as \"{}\"",
                                 path.ToString().empty() ? "<root>" : path.ToString(),
                                 Dump(Value(std::string(text))), fallback));
}

void ErrorUndeclaredEnum(long long value) {
    Console::Error(fmt::format("Json: enum value {} has no declared text; written as null", value));
}

double ShortestFloat(float f) {
    if (!std::isfinite(f)) return static_cast<double>(f); // written as null
    std::string text = fmt::format("{}", f);
    return std::strtod(text.c_str(), nullptr);
}

} // namespace Detail

void Serializer<float>::Read(const Value& in, float& out, const ReadPath& path) {
    if (!in.is_number()) Detail::FailType(path, "number", in);
    double d = in.get<double>();
    const double max = static_cast<double>(FLT_MAX);
    if (std::isfinite(d) && std::fabs(d) > max) {
        // The shortest text of FLT_MAX ("3.4028235e+38") reads back a little above it; anything that rounds
        // to FLT_MAX is taken as FLT_MAX, anything beyond is out of range (converting it is undefined).
        const double halfUlp = std::ldexp(1.0, 127 - 24);
        if (std::fabs(d) >= max + halfUlp) path.Fail("float out of range");
        out = static_cast<float>(std::copysign(max, d));
        return;
    }
    if (!std::isfinite(d)) path.Fail("float out of range");
    out = static_cast<float>(d);
}

std::string Dump(const Value& value) {
    return value.dump(-1, ' ', false, Value::error_handler_t::replace);
}

std::string DumpIndented(const Value& value) {
    return value.dump(2, ' ', false, Value::error_handler_t::replace);
}

namespace {
// Deeper texts are refused: writing and copying a value recurse once per level.
constexpr int MaxDepth = 512;

// Builds the value from the parser's events. An ordered object finds a key by a linear search, so the
// builder appends members itself and keeps, for each object being read, a hashed index of its keys: a
// repeated key replaces the earlier value in place (as the library does), and a parse costs time linear in
// the size of the text however wide its objects are.
class Builder {
public:
    using Object = Value::object_t;
    using Members = Object::Container;

    Value root;
    std::string error;
    bool tooDeep = false;
    std::size_t errorByte = 0;

    bool null() { return Put(Value(nullptr)); }
    bool boolean(bool v) { return Put(Value(v)); }
    bool number_integer(Value::number_integer_t v) { return Put(Value(v)); }
    bool number_unsigned(Value::number_unsigned_t v) { return Put(Value(v)); }
    bool number_float(Value::number_float_t v, const Value::string_t&) { return Put(Value(v)); }
    bool string(Value::string_t& v) { return Put(Value(std::move(v))); }
    bool binary(Value::binary_t& v) { return Put(Value::binary(std::move(v))); }
    bool start_object(std::size_t) { return Open(Value::object()); }
    bool start_array(std::size_t) { return Open(Value::array()); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    bool key(Value::string_t& k) {
        Level& level = _levels.back();
        Members& members = level.value->get_ref<Object&>();
        auto [it, fresh] = level.keys.try_emplace(k, members.size());
        if (fresh) members.emplace_back(std::move(k), nullptr);
        level.slot = &members[it->second].second;
        return true;
    }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) {
        errorByte = position;
        return false;
    }

private:
    struct Level {
        Value* value;
        Value* slot = nullptr; // the member whose value comes next (objects)
        std::unordered_map<std::string, std::size_t> keys;
    };
    std::vector<Level> _levels;

    // Where the next value goes: the root, the member named last, or the end of the array.
    Value* Target() {
        if (_levels.empty()) return &root;
        Level& level = _levels.back();
        if (level.value->is_object()) return level.slot;
        auto& array = level.value->get_ref<Value::array_t&>();
        array.emplace_back();
        return &array.back();
    }
    bool Put(Value v) {
        *Target() = std::move(v);
        return true;
    }
    bool Open(Value v) {
        if (static_cast<int>(_levels.size()) > MaxDepth) {
            tooDeep = true;
            return false;
        }
        Value* target = Target();
        *target = std::move(v);
        _levels.push_back(Level{target, nullptr, {}});
        return true;
    }
    bool Close() {
        _levels.pop_back();
        return true;
    }
};

// Parses with the builder: the value, or the reason it was refused.
std::optional<Value> Build(std::string_view text, std::string* why) {
    Builder builder;
    const bool ok =
        Value::sax_parse(text.begin(), text.end(), &builder, Value::input_format_t::json, true, false);
    if (ok) return std::move(builder.root);
    if (why) {
        if (builder.tooDeep)
            *why = fmt::format("invalid JSON: nested deeper than {} levels", MaxDepth);
        else
            // The library's message quotes the text it last read, which may be a secret: give the offset
            // only.
            *why = fmt::format("invalid JSON at byte {}", builder.errorByte);
    }
    return std::nullopt;
}
} // namespace

Value Parse(std::string_view text) {
    std::string why;
    auto value = Build(text, &why);
    if (!value) throw JsonReadError("", why);
    return std::move(*value);
}

std::optional<Value> TryParse(std::string_view text) {
    return Build(text, nullptr);
}

} // namespace Engine::Json
