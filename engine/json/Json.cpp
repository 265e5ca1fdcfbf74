#include "engine/json/Json.h"
#include "engine/core/Console.h"

#include <fmt/format.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>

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

struct TooDeep {};

bool CheckDepth(int depth, Value::parse_event_t, Value&) {
    if (depth > MaxDepth) throw TooDeep{};
    return true;
}
} // namespace

Value Parse(std::string_view text) {
    try {
        return Value::parse(text.begin(), text.end(), CheckDepth);
    } catch (const Value::parse_error& e) {
        // The library's message quotes the text it last read, which may be a secret: give the offset only.
        throw JsonReadError("", fmt::format("invalid JSON at byte {}", e.byte));
    } catch (const TooDeep&) {
        throw JsonReadError("", fmt::format("invalid JSON: nested deeper than {} levels", MaxDepth));
    }
}

std::optional<Value> TryParse(std::string_view text) {
    try {
        Value v = Value::parse(text.begin(), text.end(), CheckDepth, false);
        if (v.is_discarded()) return std::nullopt;
        return v;
    } catch (const TooDeep&) {
        return std::nullopt;
    }
}

} // namespace Engine::Json
