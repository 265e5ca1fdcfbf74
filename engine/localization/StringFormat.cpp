/*
 * Copies the pattern to the output in one pass, replacing indices as it meets them. Inserted
 * arguments are not scanned again, so braces inside them stay as they are.
 */
#include "engine/localization/StringFormat.h"

namespace Engine::L10n {

std::optional<std::string> StringFormat::TryFormat(std::string_view pattern,
                                                   const std::vector<std::string>& args) {
    // Keeps the index under 1,000,000, so it cannot overflow; a seventh digit ends the loop and
    // fails the '}' test.
    constexpr size_t maxIndexDigits = 6;
    std::string out;
    out.reserve(pattern.size());
    size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        if (c == '}') {
            if (i + 1 < pattern.size() && pattern[i + 1] == '}') {
                out += '}';
                i += 2;
                continue;
            }
            return std::nullopt;
        }
        if (c != '{') {
            out += c;
            ++i;
            continue;
        }
        // "{{0}}" comes out as "{0}", not as an argument.
        if (i + 1 < pattern.size() && pattern[i + 1] == '{') {
            out += '{';
            i += 2;
            continue;
        }
        size_t j = i + 1;
        size_t index = 0;
        while (j < pattern.size() && pattern[j] >= '0' && pattern[j] <= '9' && j - i <= maxIndexDigits) {
            index = index * 10 + static_cast<size_t>(pattern[j] - '0');
            ++j;
        }
        // The end of the pattern is tested before pattern[j] is read, which covers "{1" with
        // nothing after it.
        if (j == i + 1 || j >= pattern.size() || pattern[j] != '}' || index >= args.size())
            return std::nullopt;
        out += args[index];
        i = j + 1;
    }
    return out;
}

} // namespace Engine::L10n
