// In-process cost of the compile steps, so that a change to the reader, the
// parser or the number conversion shows up in numbers. The definition is the
// one the whole-process benchmark compiles (random_definition.h).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "compile.h"
#include "decimal.h"
#include "line_store.h"
#include "random_definition.h"

namespace {

std::FILE* stream_of(const std::string& text)
{
    std::FILE* f = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), f);
    return f;
}

void BM_ReadDefinitionLines(benchmark::State& state)
{
    std::FILE* in = stream_of(random_definition(BENCH_SEED));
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
    std::FILE* in = stream_of(random_definition(BENCH_SEED));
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
