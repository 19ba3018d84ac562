// The direct call that a trace point write is compared with: a function that takes the same
// five arguments and does nothing, defined in its own file so that it cannot be inlined.
#pragma once

#include <cstdint>

__attribute__((noinline)) void directCallee(uint32_t code, uint64_t argument1, uint64_t argument2,
                                            uint64_t argument3, uint64_t argument4);
