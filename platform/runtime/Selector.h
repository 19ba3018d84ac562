// Method names, interned: one Selector per distinct name in the process.
//
// A Selector is a pointer to immutable data that lives as long as the process, so it may be
// compared by address and passed between threads freely. Interning takes a lock; it happens
// when code first uses a name, never on a cached send.
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/Export.h"

namespace kr {

struct SelectorInfo {
  const char* name;
  // Dense number of the name, starting at 0: the slot of the name in every class's dispatch table.
  uint32_t index;
};

using Selector = const SelectorInfo*;

// The selector for `name` (keyword parts with their colons, as in "objectForKey:").
KR_EXPORT Selector selectorNamed(std::string_view name);

// The selector with dense number `index`; only for numbers that selectorNamed handed out.
KR_EXPORT Selector selectorAtIndex(uint32_t index);

// How many distinct names have been interned so far.
KR_EXPORT uint32_t selectorCount();

}  // namespace kr
