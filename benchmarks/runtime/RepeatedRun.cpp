/*
 * Extends a copy of the command line with default flags, then has the benchmark library parse the
 * result.
 */
#include "RepeatedRun.h"

#include <benchmark/benchmark.h>

#include <string_view>
#include <vector>

namespace {

bool hasFlag(int argc, char** argv, std::string_view prefix) {
  // Skips the program name at index 0. Matching by prefix finds a flag whatever value follows it.
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]).starts_with(prefix)) return true;
  return false;
}

// The library keeps what it parses, not these texts, but they live as long as the program
// all the same.
char repetitions[] = "--benchmark_repetitions=10";
char interleaving[] = "--benchmark_enable_random_interleaving=true";
char aggregatesOnly[] = "--benchmark_display_aggregates_only=true";
char minimumTime[] = "--benchmark_min_time=0.2";

}  // namespace

bool initializeRepeatedRun(int argc, char** argv, Interleaving order) {
  // Copies the pointers, not the texts, because argv itself has no room for more entries.
  std::vector<char*> arguments(argv, argv + argc);
  if (!hasFlag(argc, argv, "--benchmark_repetitions")) {
    arguments.push_back(repetitions);
    if (order == Interleaving::Random && !hasFlag(argc, argv, "--benchmark_enable_random_interleaving"))
      arguments.push_back(interleaving);
    if (!hasFlag(argc, argv, "--benchmark_display_aggregates_only")) arguments.push_back(aggregatesOnly);
    if (!hasFlag(argc, argv, "--benchmark_min_time")) arguments.push_back(minimumTime);
  }
  int count = static_cast<int>(arguments.size());
  // Initialize takes out the flags it knows and lowers count to match, so the check below sees
  // only what is left over.
  benchmark::Initialize(&count, arguments.data());
  return !benchmark::ReportUnrecognizedArguments(count, arguments.data());
}
