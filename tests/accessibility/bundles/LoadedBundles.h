// The three accessibility bundles, loaded once for the whole test program from the staging tree
// by the accessibility loader, into this process, which holds their target modules.
#pragma once

#include <vector>

#include "accessibility/AccessibilityLoader.h"

namespace accessibility_tests {

// The loader's results, in order of bundle name; loaded on first use.
const std::vector<kr::accessibility::BundleLoadResult>& loadedBundles();

}  // namespace accessibility_tests
