// Prints a benchmark definition for a seed (BENCH_SEED by default), so
// that the whole-process benchmarks run on the same text as the in-process
// ones: the plain one, or with --mistakes the one full of mistakes.
//
//   random_definition [--mistakes] [seed]
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "random_definition.h"

int main(int argc, char** argv)
{
    bool mistakes = argc > 1 && std::strcmp(argv[1], "--mistakes") == 0;
    int seed_at = mistakes ? 2 : 1;
    std::uint64_t seed = argc > seed_at ? std::strtoull(argv[seed_at], nullptr, 10) : BENCH_SEED;
    std::string text = mistakes ? mistaken_definition(seed) : random_definition(seed);
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0 ? 0 : 1;
}
