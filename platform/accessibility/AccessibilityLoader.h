// The accessibility loader: brings accessibility bundles into a process that holds their target
// modules and starts them.
//
//   for (const auto& result : kr::accessibility::loadAccessibilityBundles(staging / "accessibility"))
//     if (!result.loaded) report(result.loaded.error().message());  // the others load all the same
//
// A bundle's property list has the kind "accessibility" and, under "host", its "glueClass" and
// its "targetModule", the module (the library lib<targetModule>.so) that holds the class its
// override is for. The loader loads a bundle only into a process that already holds that
// module; it then asks the glue class for accessibilityBundles, when the glue answers it (no
// bundle of the system names any, so the answer is only kept), and calls its
// accessibilityInitializeBundle, which validates and installs the override through the shared
// QYValidationManager. Every refusal is reported to the log and given back, naming the bundle.
//
// Threads: any; bundles load under KRBundle's own lock, and a bundle loaded twice is initialised
// by its glue only once.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/Export.h"
#include "runtime/Strong.h"
#include "support/Result.h"

namespace kr::accessibility {

struct BundleLoadResult {
  std::string bundlePath;
  std::string glueClassName;  // as the property list names it, when it does
  // Success when the code is in the process and the glue was initialised; a failure names the
  // bundle ("<bundle path>: <reason>").
  kr::Result<void> loaded = kr::Failure{"", "not yet loaded"};
  // What the glue answered for accessibilityBundles, when it answers it.
  bool glueAnswersAccessibilityBundles = false;
  Strong<KRObject> accessibilityBundles;
};

KR_EXPORT BundleLoadResult loadAccessibilityBundle(std::string_view bundlePath);

// Every folder named *.bundle directly in `folder`, in order of name, each as above; one
// result for each, and one result with the problem when `folder` cannot be read.
KR_EXPORT std::vector<BundleLoadResult> loadAccessibilityBundles(std::string_view folder);

// True when the module `name`, the library lib<name>.so, is already in the process.
KR_EXPORT bool processHoldsModule(std::string_view name);

}  // namespace kr::accessibility
