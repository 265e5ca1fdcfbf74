#pragma once
// Shared by the fuzz targets: the entry point's signature, reading the input, and failing loudly.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace Fuzz {

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Reads choices off the front of an input; what is left is the text for the reader under test.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : _rest(Text(data, size)) {}
    // One byte, 0 when the input is used up.
    std::uint8_t Byte() {
        if (_rest.empty()) return 0;
        auto b = static_cast<std::uint8_t>(_rest.front());
        _rest.remove_prefix(1);
        return b;
    }
    std::string_view Rest() const { return _rest; }

private:
    std::string_view _rest;
};

// Sends the engine's console to /dev/null (the readers log every refusal), once per process.
void QuietConsole();

// A broken promise of the code under test: reported like a sanitizer finding, so that the fuzzer keeps the
// input.
[[noreturn]] inline void Fail(const char* what, const char* file, int line) {
    std::fprintf(stderr, "==FUZZ== check failed: %s (%s:%d)\n", what, file, line);
    std::abort();
}

} // namespace Fuzz

#define FUZZ_CHECK(cond)                                                                                     \
    do {                                                                                                     \
        if (!(cond)) ::Fuzz::Fail(#cond, __FILE__, __LINE__);                                                \
    } while (0)
