// In-process cost of the compile steps, so that a change to the reader, the
// parser or the number conversion shows up in numbers.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "compile.h"
#include "decimal.h"
#include "line_store.h"

namespace {

// The bundled example's keys, then repeated keys up to the 256-line limit.
std::string definition_text()
{
    std::string text;
    std::FILE* example = std::fopen(EXAMPLE_PATH, "rb");
    for (int c; example != nullptr && (c = std::getc(example)) != EOF;)
        text += static_cast<char>(c);
    if (example != nullptr)
        std::fclose(example);
    for (int i = 0; i < 152; ++i)
        text += "mass 14" + std::to_string(i) + ".5 ; repeated\n";
    return text;
}

std::FILE* stream_of(const std::string& text)
{
    std::FILE* f = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), f);
    return f;
}

void BM_ReadDefinitionLines(benchmark::State& state)
{
    std::FILE* in = stream_of(definition_text());
    std::FILE* sink = std::tmpfile();
    static line_store store;
    for (auto _ : state) {
        std::rewind(in);
        benchmark::DoNotOptimize(read_definition_lines(in, "car.txt", store, sink));
    }
    std::fclose(in);
    std::fclose(sink);
}
BENCHMARK(BM_ReadDefinitionLines);

void BM_CompileLines(benchmark::State& state)
{
    std::FILE* in = stream_of(definition_text());
    std::FILE* sink = std::tmpfile();
    std::rewind(in);
    static line_store store;
    read_definition_lines(in, "car.txt", store, sink);
    car_record record;
    for (auto _ : state)
        benchmark::DoNotOptimize(compile_lines(store, record, sink));
    state.counters["lines"] = store.line_count;
    std::fclose(in);
    std::fclose(sink);
}
BENCHMARK(BM_CompileLines);

void BM_DecimalToFloat(benchmark::State& state)
{
    const char* texts[] = {"1420", "0.000085", "-3.54", "1.5d3", "3.40282356779733e38", "1.00000017881393432617187499"};
    for (auto _ : state)
        for (const char* text : texts)
            benchmark::DoNotOptimize(decimal_to_float(text));
}
BENCHMARK(BM_DecimalToFloat);

} // namespace

BENCHMARK_MAIN();
