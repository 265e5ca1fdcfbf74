#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::L10n {

// Positional patterns: "{0}", "{1}", ... are replaced by the arguments; "{{" and "}}" stand for "{" and "}".
class StringFormat {
public:
    // Null when the pattern is bad: a lone brace, anything but digits between braces, or an index with no
    // argument.
    static std::optional<std::string> TryFormat(std::string_view pattern,
                                                const std::vector<std::string>& args);
};

} // namespace Engine::L10n
