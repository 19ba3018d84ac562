// The card relay's forwarded canSatisfyCardRequest: against the same send made straight to the
// inner card service, each median from the same run. The relay is loaded from its bundle in the
// staging tree, as the card host loads it, and its inner service is made before the timing.
//
// Run with repetitions and random interleaving (the defaults below, when no repetition count is
// given); after the usual table the program prints each median as a ratio to the direct send,
// then the speed goal with its measured ratio.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "RatioReporter.h"
#include "base/KRBundle.h"
#include "cards/KOWCardRequest.h"
#include "cards/KOWCardService.h"
#include "runtime/Autorelease.h"
#include "runtime/RootMessages.h"

KR_MESSAGE(_internalCardService, "_internalCardService", KOWCardService*());

namespace {

kr::Strong<KRObject> gRelay;
KOWCardService* gInner = nullptr;
kr::Strong<KOWCardRequest> gRequest;

void DirectSendToTheInnerService(benchmark::State& state) {
  KRObject* request = gRequest.get();
  for (auto _ : state) {
    benchmark::DoNotOptimize(request);
    bool answer = kr::send(gInner, sel::canSatisfyCardRequest_, request);
    benchmark::DoNotOptimize(answer);
  }
}
BENCHMARK(DirectSendToTheInnerService);

void ForwardedThroughTheRelay(benchmark::State& state) {
  KRObject* request = gRequest.get();
  KRObject* relay = gRelay.get();
  for (auto _ : state) {
    benchmark::DoNotOptimize(request);
    bool answer = kr::send(relay, sel::canSatisfyCardRequest_, request);
    benchmark::DoNotOptimize(answer);
  }
}
BENCHMARK(ForwardedThroughTheRelay);

bool hasFlag(int argc, char** argv, const std::string& prefix) {
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]).rfind(prefix, 0) == 0) return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  kr::AutoreleaseScope scope;
  kr::Result<kr::Strong<KRBundle>> bundle = KRBundle::open(KR_SUGGESTION_RELAY_BUNDLE);
  kr::Result<KRClass*> principal = bundle ? (*bundle)->findPrincipalClass() : kr::Result<KRClass*>(bundle.error());
  if (!principal) {
    std::fprintf(stderr, "card_relay_benchmarks: cannot load the relay: %s\n", principal.error().message().c_str());
    return 1;
  }
  KRClass* relayClass = *principal;
  kr::Strong<KRObject> allocated = kr::send(relayClass, sel::alloc);
  gRelay = kr::send(allocated, sel::init);
  gInner = kr::send(gRelay, sel::_internalCardService);
  gRequest = KOWCardRequest::make("weather in Lyon");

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

  RatioReporter reporter("DirectSendToTheInnerService",
                         {{"ForwardedThroughTheRelay", "DirectSendToTheInnerService", 1.3}});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  gRelay.reset();
  gRequest.reset();
  return 0;
}
