// The text helpers that server and player text passes through: UTF-8 checks and cuts, trimming, the date
// forms the server sends, thousands separators.
#include "engine/text/DateTime.h"
#include "engine/text/Format.h"
#include "engine/text/Unicode.h"
#include "engine/text/Utf8.h"
#include "fuzz/support/FuzzSupport.h"

#include <algorithm>
#include <cstring>

using namespace Engine::Text;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::QuietConsole();
    Fuzz::Input in(data, size);
    // The first byte sets the cut length, 0 to 255, and the remaining bytes are the text.
    const std::size_t limit = in.Byte();
    const std::string_view text = in.Rest();

    const std::string repaired = Utf8::ReplaceInvalid(text);
    FUZZ_CHECK(Utf8::IsValid(repaired));
    // Repair must leave valid text byte for byte as it was.
    if (Utf8::IsValid(text)) FUZZ_CHECK(repaired == text);
    const std::size_t count = Utf8::CodePointCount(text);
    FUZZ_CHECK(count <= text.size());
    const std::string cut = Utf8::Truncate(text, limit);
    // The cut must be a prefix of the input even when the input is not valid UTF-8.
    FUZZ_CHECK(Utf8::CodePointCount(cut) <= limit && text.starts_with(cut));
    if (count <= limit) FUZZ_CHECK(cut == text);
    (void)Utf8::EscapeControls(text);
    for (std::size_t pos = 0; pos < text.size();) {
        const auto d = Utf8::DecodeAt(text, pos);
        // A length of at least 1 makes the loop end, and the upper bound keeps pos inside the
        // text.
        FUZZ_CHECK(d.length >= 1 && pos + d.length <= text.size());
        pos += d.length;
    }

    const std::string trimmed = Unicode::Trim(text);
    FUZZ_CHECK(trimmed.size() <= text.size());
    FUZZ_CHECK(Unicode::Trim(trimmed) == trimmed);
    (void)Unicode::TrimStart(text);
    (void)Unicode::TrimEnd(text);

    if (auto date = DateTime::Parse(text)) {
        const std::string iso = date->ToIso();
        auto again = DateTime::Parse(iso);
        // The ISO form must lose nothing that the comparison of dates sees.
        FUZZ_CHECK(again.has_value() && *again == *date);
        (void)date->Year();
        (void)date->Month();
        (void)date->Day();
    }

    std::int64_t number = 0;
    // At most 8 bytes are copied; a shorter text leaves the other bytes zero.
    std::memcpy(&number, text.data(), std::min(text.size(), sizeof number));
    const std::string thousands = Format::Thousands(number);
    // Zero is written as an empty string. The longest result is the lowest 64-bit value: 19
    // digits, 6 separators and a sign make 26.
    FUZZ_CHECK(thousands.empty() == (number == 0) && thousands.size() <= 26);
    return 0;
}
