// Speed of the runtime's fast paths, each compared with a direct call measured in the same run.
//
// Run with repetitions and random interleaving (the defaults below, when no repetition count
// is given); after the usual table the program prints every median as a ratio to the direct
// call, then the speed goals with their measured ratios.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "BenchmarkSubjects.h"
#include "ComponentCode.h"
#include "RatioReporter.h"
#include "runtime/Autorelease.h"
#include "runtime/Once.h"
#include "runtime/Send.h"
#include "runtime/Weak.h"

namespace {

void DirectCall(benchmark::State& state) {
  // On the heap, as the receivers of the other calls are.
  auto subject = std::make_unique<DirectSubject>();
  DirectSubject* receiver = subject.get();
  for (auto _ : state) {
    benchmark::DoNotOptimize(receiver);
    benchmark::DoNotOptimize(directValue(receiver));
  }
}
BENCHMARK(DirectCall);

void VirtualCall(benchmark::State& state) {
  VirtualSubject* receiver = makeVirtualSubject(0);
  for (auto _ : state) {
    benchmark::DoNotOptimize(receiver);
    benchmark::DoNotOptimize(receiver->value());
  }
  delete receiver;
}
BENCHMARK(VirtualCall);

void VirtualCallFourClasses(benchmark::State& state) {
  std::array<VirtualSubject*, 4> receivers{};
  for (int i = 0; i < 4; ++i) receivers[i] = makeVirtualSubject(i);
  unsigned next = 0;
  for (auto _ : state) {
    VirtualSubject* receiver = receivers[next++ & 3];
    benchmark::DoNotOptimize(receiver);
    benchmark::DoNotOptimize(receiver->value());
  }
  for (VirtualSubject* receiver : receivers) delete receiver;
}
BENCHMARK(VirtualCallFourClasses);

void CachedSend(benchmark::State& state) {
  kr::Strong<KRObject> subject = makeSendSubject(0);
  KRObject* receiver = subject.get();
  kr::send(receiver, sel::benchmarkValue);  // fills the dispatch table
  for (auto _ : state) {
    benchmark::DoNotOptimize(receiver);
    benchmark::DoNotOptimize(kr::send(receiver, sel::benchmarkValue));
  }
}
BENCHMARK(CachedSend);

void CachedSendFourClasses(benchmark::State& state) {
  std::array<kr::Strong<KRObject>, 4> subjects;
  std::array<KRObject*, 4> receivers{};
  for (int i = 0; i < 4; ++i) {
    subjects[i] = makeSendSubject(i);
    receivers[i] = subjects[i].get();
    kr::send(receivers[i], sel::benchmarkValue);
  }
  unsigned next = 0;
  for (auto _ : state) {
    KRObject* receiver = receivers[next++ & 3];
    benchmark::DoNotOptimize(receiver);
    benchmark::DoNotOptimize(kr::send(receiver, sel::benchmarkValue));
  }
}
BENCHMARK(CachedSendFourClasses);

void SendToNull(benchmark::State& state) {
  KRObject* receiver = nullptr;
  for (auto _ : state) {
    benchmark::DoNotOptimize(receiver);
    benchmark::DoNotOptimize(kr::send(receiver, sel::benchmarkValue));
  }
}
BENCHMARK(SendToNull);

void StrongCopy(benchmark::State& state) {
  kr::Strong<KRObject> subject = makeSendSubject(0);
  for (auto _ : state) {
    kr::Strong<KRObject> copy = subject;
    benchmark::DoNotOptimize(copy.get());
  }
}
BENCHMARK(StrongCopy);

void WeakRead(benchmark::State& state) {
  kr::Strong<KRObject> subject = makeSendSubject(0);
  kr::Weak<KRObject> weak(subject);
  for (auto _ : state) {
    kr::Strong<KRObject> read = weak.load();
    benchmark::DoNotOptimize(read.get());
  }
}
BENCHMARK(WeakRead);

void AutoreleasePerObject(benchmark::State& state) {
  kr::Strong<KRObject> subject = makeSendSubject(0);
  runAutoreleasePerObject(state, subject.get());
}
BENCHMARK(AutoreleasePerObject);

kr::OnceToken onceToken;
int onceRuns = 0;

void OnceGuardAfterFirstRun(benchmark::State& state) {
  kr::runOnce(onceToken, [] { ++onceRuns; });
  for (auto _ : state) {
    kr::runOnce(onceToken, [] { ++onceRuns; });
    benchmark::ClobberMemory();
  }
  if (onceRuns != 1) state.SkipWithError("the once-only work ran more than once");
}
BENCHMARK(OnceGuardAfterFirstRun);

bool hasFlag(int argc, char** argv, const std::string& prefix) {
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]).rfind(prefix, 0) == 0) return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  kr::AutoreleaseScope scope;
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

  // The four-class send is held to both virtual calls: with one class, and with the same four
  // classes alternating (where the indirect call itself is no longer predicted as well).
  RatioReporter reporter("DirectCall", {
                                           {"CachedSend", "VirtualCall", 1.25},
                                           {"CachedSendFourClasses", "VirtualCall", 2.5},
                                           {"CachedSendFourClasses", "VirtualCallFourClasses", 2.5},
                                           {"SendToNull", "DirectCall", 1.0},
                                           {"WeakRead", "StrongCopy", 1.5},
                                           {"AutoreleasePerObject", "DirectCall", 4.0},
                                           {"OnceGuardAfterFirstRun", "DirectCall", 1.0},
                                       });
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
