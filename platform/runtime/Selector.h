// Method names, interned: one Selector per distinct name in the process.
//
// A Selector is a pointer to immutable data that lives as long as the process, so it may be
// compared by address and passed between threads freely. Interning takes a lock; it happens
// when code first uses a name, never on a cached send. Finding a selector by its number, or
// counting them, takes no lock. A new name changes no dispatch table: every table already has
// room for every number up to kr::detail::kLargestSelectorNumber.
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/Export.h"

namespace kr {

struct SelectorInfo {
  const char* name;
  // Dense number of the name, starting at 1: the slot of the name in every class's dispatch table.
  uint32_t index;
};

using Selector = const SelectorInfo*;

// The selector for `name` (keyword parts with their colons, as in "objectForKey:").
KR_EXPORT Selector selectorNamed(std::string_view name);

// The selector with dense number `index`, or null for a number that selectorNamed has not handed out.
KR_EXPORT Selector selectorAtIndex(uint32_t index);

// How many distinct names have been interned so far.
KR_EXPORT uint32_t selectorCount();

}  // namespace kr
