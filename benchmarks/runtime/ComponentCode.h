// Benchmark loops that run inside a shared library, as a component's code does: the library
// reaches the runtime through its dynamic symbols, as deliverables do.
#pragma once

#include <benchmark/benchmark.h>

#include "runtime/Export.h"
#include "runtime/KRObject.h"

// One retainAutorelease of `object` per iteration; scopes of 256 objects are closed as the
// loop goes, so the figure includes the release when the scope closes.
KR_EXPORT void runAutoreleasePerObject(benchmark::State& state, KRObject* object);
