// The PDF view service's extensionInterface once its description has been built, against a
// direct call of a plain function that hands back a description it already holds. Each
// iteration makes 64 calls inside one autorelease scope (the results are autoreleased), the
// same for all three. Prints the medians, their ratio to the direct call and the speed goals.
//
//   build/default/bin/interface_description_benchmarks --benchmark_repetitions=10
#include <benchmark/benchmark.h>

#include "RatioReporter.h"
#include "TunnixExtensionInterface.h"
#include "runtime/Autorelease.h"
#include "runtime/Send.h"

namespace {

constexpr int kCallsPerIteration = 64;

KRTunnixInterface* heldDescription = nullptr;

// The baseline: no guard, no send; the object is handed back as the method hands back its own.
[[gnu::noinline]] KRTunnixInterface* directDescription() { return kr::retainAutorelease(heldDescription); }

void BM_DirectCall(benchmark::State& state) {
  for (auto _ : state) {
    kr::AutoreleaseScope scope;
    for (int call = 0; call < kCallsPerIteration; ++call) benchmark::DoNotOptimize(directDescription());
  }
}

// As its callers reach it: a message to the class.
void BM_ExtensionInterfaceSent(benchmark::State& state) {
  KRClass* provider = TunnixExtensionInterface::classObject();
  for (auto _ : state) {
    kr::AutoreleaseScope scope;
    for (int call = 0; call < kCallsPerIteration; ++call)
      benchmark::DoNotOptimize(kr::send(provider, sel::extensionInterface));
  }
}

// The method's own code, called as a function: the once-only guard's fast path and the hand-back.
void BM_ExtensionInterfaceCalledDirectly(benchmark::State& state) {
  KRClass* provider = TunnixExtensionInterface::classObject();
  for (auto _ : state) {
    kr::AutoreleaseScope scope;
    for (int call = 0; call < kCallsPerIteration; ++call)
      benchmark::DoNotOptimize(TunnixExtensionInterface::extensionInterface(provider));
  }
}

BENCHMARK(BM_DirectCall);
BENCHMARK(BM_ExtensionInterfaceSent);
BENCHMARK(BM_ExtensionInterfaceCalledDirectly);

}  // namespace

int main(int argc, char** argv) {
  {
    kr::AutoreleaseScope scope;  // the first call builds the description; the rest only read it
    heldDescription = kr::send(TunnixExtensionInterface::classObject(), sel::extensionInterface);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter("BM_DirectCall", {{"BM_ExtensionInterfaceSent", "BM_DirectCall", 1.0},
                                           {"BM_ExtensionInterfaceCalledDirectly", "BM_DirectCall", 1.0}});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return reporter.goalsMet() ? 0 : 3;
}
