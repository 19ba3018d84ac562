// For tests on the main thread: runs the work performed on the main run loop (a presentation's
// completion, say) the way the loop of a served program would, without waiting for anything.
#pragma once

#include <cstddef>

#include "system/RunLoop.h"

// Runs the loop until no performed work is left, work added meanwhile included; how many runs
// found work (0 when nothing was waiting).
inline std::size_t runMainLoopWork() {
  std::size_t runs = 0;
  while (ZBRunLoopRunInMode(kZBRunLoopDefaultMode, 0, true) == kZBRunLoopRunHandledSource) ++runs;
  return runs;
}
