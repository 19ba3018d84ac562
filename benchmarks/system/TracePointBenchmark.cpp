// The cost of a trace point write that no observer and no tracer watches, against a direct call
// of a function with the same arguments, each median from the same run; and, for comparison,
// a write that one in-process observer watches.
//
// Run with repetitions and random interleaving (the defaults of RepeatedRun.h, when no repetition count
// is given); after the usual table the program prints each median as a ratio to the direct call,
// then the speed goal with its measured ratio.
#include <benchmark/benchmark.h>


#include "DirectCallee.h"
#include "RatioReporter.h"
#include "RepeatedRun.h"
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

}  // namespace

int main(int argc, char** argv) {
  if (!initializeRepeatedRun(argc, argv, Interleaving::Random)) return 1;

  RatioReporter reporter("DirectCall", {{"TracePointWriteUnobserved", "DirectCall", 2.0}});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
