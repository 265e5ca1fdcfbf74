// The JSON reader with its caps, what is written back from what it read, the log masking of server text,
// and reading the value into the basic typed forms.
#include "engine/json/Json.h"
#include "engine/json/JsonReadError.h"
#include "engine/json/MaskStringValues.h"
#include "engine/testing/SameJson.h"
#include "fuzz/support/FuzzSupport.h"

#include <vector>

namespace {

template <class T>
void TryRead(const Engine::Json::Value& value) {
    try {
        (void)Engine::Json::FromJson<T>(value);
    } catch (const Engine::Json::JsonReadError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::QuietConsole();
    const std::string_view text = Fuzz::Text(data, size);
    (void)Engine::Json::MaskStringValues(text);
    auto value = Engine::Json::TryParse(text);
    bool threw = false;
    try {
        (void)Engine::Json::Parse(text);
    } catch (const Engine::Json::JsonReadError&) {
        threw = true;
    }
    FUZZ_CHECK(threw == !value.has_value());
    // The fast reader takes what the library takes, and reads it the same.
    const auto library = Engine::Json::Detail::TryParseWithLibrary(text);
    FUZZ_CHECK(library.has_value() == value.has_value());
    if (value) FUZZ_CHECK(Engine::Testing::SameJson(*value, *library));
    if (!value) return 0;

    const std::string dumped = Engine::Json::Dump(*value);
    (void)Engine::Json::DumpIndented(*value);
    // What was written reads back, and writes the same again.
    auto again = Engine::Json::TryParse(dumped);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(Engine::Json::Dump(*again) == dumped);

    TryRead<std::int32_t>(*value);
    TryRead<std::int64_t>(*value);
    TryRead<float>(*value);
    TryRead<double>(*value);
    TryRead<bool>(*value);
    TryRead<std::string>(*value);
    TryRead<std::vector<std::string>>(*value);
    TryRead<std::vector<std::int32_t>>(*value);
    TryRead<std::vector<std::vector<float>>>(*value);
    TryRead<std::optional<std::int32_t>>(*value);
    return 0;
}
