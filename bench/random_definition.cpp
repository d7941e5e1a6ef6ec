// Prints the benchmark definition for a seed (BENCH_SEED by default), so
// that the whole-process benchmarks run on the same text as the in-process
// ones.
//
//   random_definition [seed]
#include <cstdio>
#include <cstdlib>

#include "random_definition.h"

int main(int argc, char** argv)
{
    std::uint64_t seed = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : BENCH_SEED;
    std::string text = random_definition(seed);
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0 ? 0 : 1;
}
