/*
 * Times retainAutorelease on one object in a loop, replacing the open scope after each 256 calls
 * so that pending releases stay bounded.
 */
#include "ComponentCode.h"

#include "runtime/Autorelease.h"

void runAutoreleasePerObject(benchmark::State& state, KRObject* object) {
  constexpr int kObjectsPerScope = 256;
  int inScope = 0;
  kr::AutoreleaseMarker marker = kr::autoreleaseScopePush();
  for (auto _ : state) {
    benchmark::DoNotOptimize(kr::retainAutorelease(object));
    if (++inScope == kObjectsPerScope) [[unlikely]] {
      kr::autoreleaseScopePop(marker);
      marker = kr::autoreleaseScopePush();
      inScope = 0;
    }
  }
  // Closes the last, partly filled scope: after 600 iterations it holds 600 - 512 = 88 entries.
  kr::autoreleaseScopePop(marker);
}
