// The cost of a trace point write that no observer and no tracer watches, against a direct call
// of a function with the same arguments, each median from the same run; and, for comparison,
// a write that one in-process observer watches.
//
// Run with repetitions and random interleaving (the defaults below, when no repetition count
// is given); after the usual table the program prints each median as a ratio to the direct call,
// then the speed goal with its measured ratio.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "DirectCallee.h"
#include "RatioReporter.h"
#include "system/TracePoint.h"

namespace {

constexpr uint32_t kCode = kr::traceCode(0x2B, 0x90, 9);

void DirectCall(benchmark::State& state) {
  uint32_t code = kCode;
  for (auto _ : state) {
    benchmark::DoNotOptimize(code);
    directCallee(code, 0, 0, 0, 0);
  }
}
BENCHMARK(DirectCall);

void TracePointWriteUnobserved(benchmark::State& state) {
  uint32_t code = kCode;
  for (auto _ : state) {
    benchmark::DoNotOptimize(code);
    kr::writeTracePoint(code, 0, 0, 0, 0);
  }
}
BENCHMARK(TracePointWriteUnobserved);

void TracePointWriteObserved(benchmark::State& state) {
  uint64_t seen = 0;
  uint64_t observer = kr::addTracePointObserver([&seen](const kr::TracePoint&) { ++seen; });
  uint32_t code = kCode;
  for (auto _ : state) {
    benchmark::DoNotOptimize(code);
    kr::writeTracePoint(code, 0, 0, 0, 0);
  }
  kr::removeTracePointObserver(observer);
  benchmark::DoNotOptimize(seen);
}
BENCHMARK(TracePointWriteObserved);

bool hasFlag(int argc, char** argv, const std::string& prefix) {
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]).rfind(prefix, 0) == 0) return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> arguments(argv, argv + argc);
  std::string repetitions = "--benchmark_repetitions=10";
  std::string interleaving = "--benchmark_enable_random_interleaving=true";
  std::string aggregatesOnly = "--benchmark_display_aggregates_only=true";
  std::string minimumTime = "--benchmark_min_time=0.2";
  if (!hasFlag(argc, argv, "--benchmark_repetitions")) {
    arguments.push_back(repetitions.data());
    if (!hasFlag(argc, argv, "--benchmark_enable_random_interleaving")) arguments.push_back(interleaving.data());
    if (!hasFlag(argc, argv, "--benchmark_display_aggregates_only")) arguments.push_back(aggregatesOnly.data());
    if (!hasFlag(argc, argv, "--benchmark_min_time")) arguments.push_back(minimumTime.data());
  }
  int count = static_cast<int>(arguments.size());
  benchmark::Initialize(&count, arguments.data());
  if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) return 1;

  RatioReporter reporter("DirectCall", {{"TracePointWriteUnobserved", "DirectCall", 2.0}});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
