#include "DirectCallee.h"

#include <benchmark/benchmark.h>

void directCallee(uint32_t code, uint64_t argument1, uint64_t argument2, uint64_t argument3, uint64_t argument4) {
  // Keeps the call and its arguments: without it the compiler may drop the call entirely.
  benchmark::ClobberMemory();
  (void)code, (void)argument1, (void)argument2, (void)argument3, (void)argument4;
}
