#include "engine/json/MaskStringValues.h"

#include <cstddef>
#include <optional>

namespace Engine::Json {
namespace {

// JSON escaped n times writes a quote as (2^n - 1) backslashes and a quote, and a newline, tab or
// carriage return (n >= 1) as 2^(n-1) backslashes and 'n', 't' or 'r'. Deeper levels are not looked for.
constexpr int MaxLevel = 10;

// Backslashes right before pos, not looking back past `from`.
std::size_t BackslashesBefore(std::string_view text, std::size_t pos, std::size_t from = 0) {
    std::size_t run = 0;
    while (pos - run > from && text[pos - 1 - run] == '\\')
        ++run;
    return run;
}

std::size_t BackslashesAt(std::string_view text, std::size_t pos) {
    std::size_t run = 0;
    while (pos + run < text.size() && text[pos + run] == '\\')
        ++run;
    return run;
}

// The escape level of a quote preceded by `run` backslashes, when it can open a key or a value.
std::optional<int> LevelOfRun(std::size_t run) {
    std::size_t quoteWidth = run + 1;
    for (int n = 0; n <= MaxLevel; ++n)
        if (quoteWidth == (std::size_t{1} << n)) return n;
    return std::nullopt;
}

// Skips JSON white space as it appears at escape level n.
std::size_t SkipSpace(std::string_view text, std::size_t pos, int level) {
    const std::size_t escapeRun = level > 0 ? (std::size_t{1} << (level - 1)) : 0;
    while (pos < text.size()) {
        char c = text[pos];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            ++pos;
            continue;
        }
        if (c == '\\' && level > 0 && BackslashesAt(text, pos) == escapeRun &&
            pos + escapeRun < text.size()) {
            char e = text[pos + escapeRun];
            if (e == 'n' || e == 't' || e == 'r') {
                pos += escapeRun + 1;
                continue;
            }
        }
        break;
    }
    return pos;
}

// Position just after a quote of exactly `run` backslashes at pos, or none.
std::optional<std::size_t> QuoteAt(std::string_view text, std::size_t pos, std::size_t run) {
    if (BackslashesAt(text, pos) != run) return std::nullopt;
    if (pos + run >= text.size() || text[pos + run] != '"') return std::nullopt;
    return pos + run + 1;
}

struct ValueSpan {
    std::size_t contentBegin;
    std::size_t contentEnd; // where "***" ends the replaced part
    std::size_t resume;     // where scanning goes on
};

// Finds the end of a string value of escape level n whose content starts at `begin`.
ValueSpan FindValueEnd(std::string_view text, std::size_t begin, int level) {
    const std::size_t quoteRun = (std::size_t{1} << level) - 1;
    const std::size_t period = std::size_t{1} << (level + 1);
    for (std::size_t pos = begin; pos < text.size(); ++pos) {
        if (text[pos] != '"') continue;
        std::size_t run = BackslashesBefore(text, pos, begin);
        if (run < quoteRun) {
            // A quote of a shallower level: the string that held this value ends here.
            return {begin, pos - run, pos - run};
        }
        if (run % period == quoteRun) return {begin, pos - quoteRun, pos + 1};
    }
    return {begin, text.size(), text.size()};
}

} // namespace

std::string MaskStringValues(std::string_view text, std::span<const std::string_view> keys) {
    std::string out;
    out.reserve(text.size());
    std::size_t copied = 0; // text[0, copied) is already in out
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t quote = text.find('"', pos);
        if (quote == std::string_view::npos) break;
        pos = quote + 1;
        std::size_t run = BackslashesBefore(text, quote);
        auto level = LevelOfRun(run);
        if (!level) continue;

        // The key: exact text, closed by a quote of the same level.
        std::optional<std::size_t> afterKey;
        for (auto k : keys) {
            if (k.empty() || text.substr(pos, k.size()) != k) continue;
            if (auto end = QuoteAt(text, pos + k.size(), run)) {
                afterKey = end;
                break;
            }
        }
        if (!afterKey) continue;

        std::size_t p = SkipSpace(text, *afterKey, *level);
        if (p >= text.size() || text[p] != ':') continue;
        p = SkipSpace(text, p + 1, *level);
        auto contentBegin = QuoteAt(text, p, run);
        if (!contentBegin) continue; // an object, array, number, literal or something else: unchanged

        ValueSpan span = FindValueEnd(text, *contentBegin, *level);
        out.append(text.substr(copied, span.contentBegin - copied));
        out.append("***");
        out.append(text.substr(span.contentEnd, span.resume - span.contentEnd));
        copied = span.resume;
        pos = span.resume;
    }
    out.append(text.substr(copied));
    return out;
}

std::string MaskStringValues(std::string_view text, std::initializer_list<std::string_view> keys) {
    return MaskStringValues(text, std::span<const std::string_view>(keys.begin(), keys.size()));
}

} // namespace Engine::Json
