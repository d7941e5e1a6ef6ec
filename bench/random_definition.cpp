// Prints a benchmark definition for a seed (BENCH_SEED by default), so
// that the whole-process benchmarks run on the same text as the in-process
// ones: the plain one, with --mistakes the one full of mistakes, or with
// --odd the one of odd lines.
//
//   random_definition [--mistakes | --odd] [seed]
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "random_definition.h"

int main(int argc, char** argv)
{
    bool mistakes = argc > 1 && std::strcmp(argv[1], "--mistakes") == 0;
    bool odd = argc > 1 && std::strcmp(argv[1], "--odd") == 0;
    int seed_at = mistakes || odd ? 2 : 1;
    std::uint64_t seed = argc > seed_at ? std::strtoull(argv[seed_at], nullptr, 10) : BENCH_SEED;
    std::string text = mistakes ? mistaken_definition(seed) : odd ? odd_definition(seed) : random_definition(seed);
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0 ? 0 : 1;
}
