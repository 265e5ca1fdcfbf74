// Parse time of answer-sized JSON texts, one shape per benchmark: objects with many members, arrays nested
// as deep as the reader allows (side by side), and long strings. The "bytes_per_second" counter gives the
// rate; its inverse is the time per megabyte. Run each shape at 1 and 8 MiB to see that time grows with
// the size and not faster.
#include "engine/json/Json.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// One object of members "k0": 0, "k1": 1, ... of about `bytes` bytes.
std::string WideObject(size_t bytes) {
    std::string text = "{";
    for (size_t i = 0; text.size() < bytes; ++i)
        text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
    return text + "}";
}

// Arrays nested 500 deep, repeated inside one array up to about `bytes` bytes.
std::string DeepArrays(size_t bytes) {
    const std::string one = std::string(500, '[') + std::string(500, ']');
    std::string text = "[";
    while (text.size() < bytes)
        text += (text.size() > 1 ? "," : "") + one;
    return text + "]";
}

// An array of strings of 64 KiB each, with an escape now and then, up to about `bytes` bytes.
std::string LongStrings(size_t bytes) {
    std::string piece(65536, 'a');
    for (size_t i = 0; i < piece.size(); i += 997)
        piece.replace(i, 2, "\\n");
    std::string text = "[";
    while (text.size() < bytes)
        text += (text.size() > 1 ? ",\"" : "\"") + piece + "\"";
    return text + "]";
}

template <std::string (*Make)(size_t)>
void Parse(benchmark::State& state) {
    const std::string text = Make(static_cast<size_t>(state.range(0)) << 20);
    for (auto _ : state) {
        auto value = Engine::Json::Parse(text);
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

} // namespace

BENCHMARK(Parse<WideObject>)->Name("ParseWideObject/MiB")->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(Parse<DeepArrays>)->Name("ParseDeepArrays/MiB")->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(Parse<LongStrings>)->Name("ParseLongStrings/MiB")->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
