#include "engine/json/Json.h"
#include "engine/core/Console.h"
#include "engine/text/Utf8.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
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

// A reader of its own for the common case: it takes exactly the texts the library's parser takes, with the
// same caps, and builds the same values, but scans plain runs of a string several bytes at a time and
// builds each value in place. Whatever it does not take goes to the library's parser (Build), which then
// gives the answer and the reason; so it may refuse more than it should, never less.
class FastReader {
public:
    using Members = Value::object_t::Container;

    explicit FastReader(std::string_view text) : _p(text.data()), _end(text.data() + text.size()) {}

    bool Read(Value& out) {
        // A byte-order mark is skipped, as the library does.
        if (_end - _p >= 3 && Byte(_p[0]) == 0xEF && Byte(_p[1]) == 0xBB && Byte(_p[2]) == 0xBF) _p += 3;
        SkipSpace();
        if (!ReadValue(out, 0)) return false;
        SkipSpace();
        return _p == _end;
    }

private:
    static unsigned Byte(char c) { return static_cast<unsigned char>(c); }
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

    void SkipSpace() {
        while (_p < _end && (*_p == ' ' || *_p == '\n' || *_p == '\r' || *_p == '\t'))
            ++_p;
    }

    bool Literal(std::string_view word) {
        if (static_cast<std::size_t>(_end - _p) < word.size() || std::string_view(_p, word.size()) != word)
            return false;
        _p += word.size();
        return true;
    }

    // depth: the containers open around this value.
    bool ReadValue(Value& out, int depth) {
        if (_p == _end) return false;
        switch (*_p) {
        case '{':
            return ReadObject(out, depth);
        case '[':
            return ReadArray(out, depth);
        case '"': {
            out = Value::value_t::string;
            return ReadString(out.get_ref<std::string&>());
        }
        case 't':
            out = true;
            return Literal("true");
        case 'f':
            out = false;
            return Literal("false");
        case 'n':
            out = nullptr;
            return Literal("null");
        default:
            return ReadNumber(out);
        }
    }

    bool ReadArray(Value& out, int depth) {
        if (depth > MaxDepth) return false;
        ++_p;
        out = Value::value_t::array;
        auto& items = out.get_ref<Value::array_t&>();
        SkipSpace();
        if (_p < _end && *_p == ']') {
            ++_p;
            return true;
        }
        for (;;) {
            SkipSpace();
            items.emplace_back();
            if (!ReadValue(items.back(), depth + 1)) return false;
            SkipSpace();
            if (_p == _end) return false;
            if (*_p == ',') {
                ++_p;
                continue;
            }
            if (*_p != ']') return false;
            ++_p;
            return true;
        }
    }

    bool ReadObject(Value& out, int depth) {
        if (depth > MaxDepth) return false;
        ++_p;
        out = Value::value_t::object;
        Members& members = out.get_ref<Value::object_t&>();
        // Keys of a wide object are found through an index, so that reading stays linear in the text.
        std::unordered_map<std::string, std::size_t> index;
        SkipSpace();
        if (_p < _end && *_p == '}') {
            ++_p;
            return true;
        }
        std::string key;
        for (;;) {
            SkipSpace();
            if (_p == _end || *_p != '"') return false;
            key.clear();
            if (!ReadString(key)) return false;
            SkipSpace();
            if (_p == _end || *_p != ':') return false;
            ++_p;
            SkipSpace();
            // A repeated key keeps its first place and takes the last value, as the library's reading does.
            Value* slot = Find(members, index, key);
            if (!slot) {
                members.emplace_back(std::move(key), nullptr);
                if (!index.empty() || members.size() > kLinearKeys) Index(members, index);
                slot = &members.back().second;
            }
            if (!ReadValue(*slot, depth + 1)) return false;
            SkipSpace();
            if (_p == _end) return false;
            if (*_p == ',') {
                ++_p;
                continue;
            }
            if (*_p != '}') return false;
            ++_p;
            return true;
        }
    }

    static constexpr std::size_t kLinearKeys = 16;

    static Value* Find(Members& members, const std::unordered_map<std::string, std::size_t>& index,
                       const std::string& key) {
        if (!index.empty()) {
            auto it = index.find(key);
            return it == index.end() ? nullptr : &members[it->second].second;
        }
        for (auto& member : members)
            if (member.first == key) return &member.second;
        return nullptr;
    }

    // Indexes the members not indexed yet (all of them when the object first outgrows the linear search).
    static void Index(const Members& members, std::unordered_map<std::string, std::size_t>& index) {
        for (std::size_t i = index.size(); i < members.size(); ++i)
            index.emplace(members[i].first, i);
    }

    // A run of bytes that need no attention: printable ASCII other than '"' and '\'.
    static bool IsPlain(unsigned c) { return c >= 0x20 && c < 0x80 && c != '"' && c != '\\'; }

    // The length of the plain run at p, eight bytes at a time while they last.
    std::size_t PlainRun(const char* p) const {
        constexpr std::uint64_t ones = 0x0101010101010101ull;
        constexpr std::uint64_t highs = 0x8080808080808080ull;
        const char* q = p;
        while (_end - q >= 8) {
            std::uint64_t v;
            std::memcpy(&v, q, 8);
            const std::uint64_t quote = v ^ (ones * '"');
            const std::uint64_t slash = v ^ (ones * '\\');
            // A byte below 0x20, a byte with the high bit, a '"' or a '\' anywhere in the eight.
            const std::uint64_t special =
                (((v - ones * 0x20) & ~v) | ((quote - ones) & ~quote) | ((slash - ones) & ~slash) | v) & highs;
            if (special != 0) break;
            q += 8;
        }
        while (q < _end && IsPlain(Byte(*q)))
            ++q;
        return static_cast<std::size_t>(q - p);
    }

    static int Hex(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    // Four hex digits after "\u".
    bool ReadCodeUnit(unsigned& unit) {
        if (_end - _p < 4) return false;
        unit = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = Hex(_p[i]);
            if (digit < 0) return false;
            unit = unit * 16 + static_cast<unsigned>(digit);
        }
        _p += 4;
        return true;
    }

    bool ReadEscape(std::string& out) {
        if (_p == _end) return false;
        const char c = *_p++;
        switch (c) {
        case '"':
        case '\\':
        case '/':
            out += c;
            return true;
        case 'b':
            out += '\b';
            return true;
        case 'f':
            out += '\f';
            return true;
        case 'n':
            out += '\n';
            return true;
        case 'r':
            out += '\r';
            return true;
        case 't':
            out += '\t';
            return true;
        case 'u': {
            unsigned unit = 0;
            if (!ReadCodeUnit(unit)) return false;
            if (unit >= 0xDC00 && unit <= 0xDFFF) return false; // a low surrogate alone
            if (unit >= 0xD800 && unit <= 0xDBFF) {
                unsigned low = 0;
                if (_end - _p < 2 || _p[0] != '\\' || _p[1] != 'u') return false;
                _p += 2;
                if (!ReadCodeUnit(low) || low < 0xDC00 || low > 0xDFFF) return false;
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
            }
            Text::Utf8::Append(out, static_cast<char32_t>(unit));
            return true;
        }
        default:
            return false;
        }
    }

    // One well-formed UTF-8 sequence of two to four bytes (no overlong form, no surrogate, nothing past
    // U+10FFFF), copied.
    bool ReadMultiByte(std::string& out) {
        const unsigned lead = Byte(*_p);
        int more = 0;
        unsigned low = 0x80, high = 0xBF; // the range of the second byte
        if (lead >= 0xC2 && lead <= 0xDF) {
            more = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            more = 2;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            more = 3;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        if (_end - _p <= more) return false;
        for (int i = 1; i <= more; ++i) {
            const unsigned b = Byte(_p[i]);
            if (b < (i == 1 ? low : 0x80) || b > (i == 1 ? high : 0xBF)) return false;
        }
        out.append(_p, static_cast<std::size_t>(more + 1));
        _p += more + 1;
        return true;
    }

    // A string from its opening quote, appended to out.
    bool ReadString(std::string& out) {
        ++_p;
        for (;;) {
            const std::size_t run = PlainRun(_p);
            out.append(_p, run);
            _p += run;
            if (_p == _end) return false;
            const unsigned c = Byte(*_p);
            if (c == '"') {
                ++_p;
                return true;
            }
            if (c == '\\') {
                ++_p;
                if (!ReadEscape(out)) return false;
            } else if (c < 0x20) {
                return false;
            } else if (!ReadMultiByte(out)) {
                return false;
            }
        }
    }

    // Numbers as the library reads them: a whole number into a 64-bit integer (unsigned unless negative)
    // while it fits, anything else through strtod with the locale's decimal point; a number that does not
    // fit a double is refused.
    bool ReadNumber(Value& out) {
        const char* start = _p;
        const bool negative = *_p == '-';
        if (negative) ++_p;
        if (_p == _end) return false;
        if (*_p == '0') {
            ++_p;
        } else if (*_p >= '1' && *_p <= '9') {
            while (_p < _end && IsDigit(*_p))
                ++_p;
        } else {
            return false;
        }
        const std::size_t digits = static_cast<std::size_t>(_p - start) - (negative ? 1 : 0);
        bool whole = true;
        if (_p < _end && *_p == '.') {
            whole = false;
            ++_p;
            if (_p == _end || !IsDigit(*_p)) return false;
            while (_p < _end && IsDigit(*_p))
                ++_p;
        }
        if (_p < _end && (*_p == 'e' || *_p == 'E')) {
            whole = false;
            ++_p;
            if (_p < _end && (*_p == '+' || *_p == '-')) ++_p;
            if (_p == _end || !IsDigit(*_p)) return false;
            while (_p < _end && IsDigit(*_p))
                ++_p;
        }
        const std::string_view text(start, static_cast<std::size_t>(_p - start));
        if (whole && digits <= 18) {
            // Fits either way: no conversion can fail.
            std::uint64_t value = 0;
            for (char c : text.substr(negative ? 1 : 0))
                value = value * 10 + static_cast<unsigned>(c - '0');
            if (negative)
                out = -static_cast<std::int64_t>(value);
            else
                out = value;
            return true;
        }
        return Convert(text, whole, negative, out);
    }

    static bool Convert(std::string_view text, bool whole, bool negative, Value& out) {
        // NUL-terminated for the C functions; most numbers fit the stack.
        char small[64];
        std::string large;
        char* buffer = small;
        if (text.size() < sizeof small) {
            std::memcpy(small, text.data(), text.size());
            small[text.size()] = '\0';
        } else {
            large.assign(text);
            buffer = large.data();
        }
        char* endptr = nullptr;
        if (whole) {
            errno = 0;
            if (negative) {
                const long long value = std::strtoll(buffer, &endptr, 10);
                if (errno == 0) {
                    out = static_cast<std::int64_t>(value);
                    return true;
                }
            } else {
                const unsigned long long value = std::strtoull(buffer, &endptr, 10);
                if (errno == 0) {
                    out = static_cast<std::uint64_t>(value);
                    return true;
                }
            }
        }
        // Correctly rounded, as strtod is; strtod only for what overflows or underflows.
        double quick = 0;
        if (auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), quick);
            ec == std::errc() && end == text.data() + text.size()) {
            out = quick;
            return true;
        }
        const char point = *std::localeconv()->decimal_point;
        if (point != '.') std::replace(buffer, buffer + text.size(), '.', point);
        const double value = std::strtod(buffer, &endptr);
        if (!std::isfinite(value)) return false;
        out = value;
        return true;
    }

    const char* _p;
    const char* _end;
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
    Value fast;
    if (FastReader(text).Read(fast)) return fast;
    std::string why;
    auto value = Build(text, &why);
    if (!value) throw JsonReadError("", why);
    return std::move(*value);
}

std::optional<Value> TryParse(std::string_view text) {
    Value fast;
    if (FastReader(text).Read(fast)) return fast;
    return Build(text, nullptr);
}

std::optional<Value> Detail::TryParseWithLibrary(std::string_view text) {
    return Build(text, nullptr);
}

} // namespace Engine::Json
