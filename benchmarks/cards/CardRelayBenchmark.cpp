// The card relay's forwarded canSatisfyCardRequest: against the same send made straight to the
// inner card service, each median from the same run. The relay is loaded from its bundle in the
// staging tree, as the card host loads it, and its inner service is made before the timing.
//
// Run with repetitions and random interleaving (the defaults of RepeatedRun.h, when no
// repetition count is given); after the usual table the program prints each median as a ratio to
// the direct send, then the speed goal with its measured ratio.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "RatioReporter.h"
#include "RepeatedRun.h"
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

  if (!initializeRepeatedRun(argc, argv, Interleaving::Random)) return 1;

  RatioReporter reporter("DirectSendToTheInnerService",
                         {{"ForwardedThroughTheRelay", "DirectSendToTheInnerService", 1.3}});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  gRelay.reset();
  gRequest.reset();
  return 0;
}
