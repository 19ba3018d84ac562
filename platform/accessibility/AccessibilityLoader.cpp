#include "accessibility/AccessibilityLoader.h"

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <nlohmann/json.hpp>

#include "accessibility/AccessibilityBundleInterface.h"
#include "accessibility/AccessibilityLog.h"
#include "base/HostEntries.h"
#include "base/KRBundle.h"
#include "runtime/Introspection.h"
#include "runtime/Send.h"

namespace kr::accessibility {

namespace {

BundleLoadResult& refuse(BundleLoadResult& result, kr::Failure failure) {
  report(failure.message());
  result.loaded = std::move(failure);
  return result;
}

BundleLoadResult& refuse(BundleLoadResult& result, std::string reason) {
  return refuse(result, kr::Failure{result.bundlePath, std::move(reason)});
}

}  // namespace

bool processHoldsModule(std::string_view name) {
  if (!isSafeResourceName(name)) return false;
  std::string file = "lib" + std::string(name) + ".so";
  void* handle = dlopen(file.c_str(), RTLD_LAZY | RTLD_NOLOAD);
  if (!handle) return false;
  dlclose(handle);
  return true;
}

BundleLoadResult loadAccessibilityBundle(std::string_view bundlePath) {
  BundleLoadResult result;
  result.bundlePath = bundlePath;
  Result<Strong<KRBundle>> opened = KRBundle::open(bundlePath);
  if (!opened) return refuse(result, opened.error());
  KRBundle* bundle = opened->get();
  result.bundlePath = bundle->path();
  if (bundle->kind() != "accessibility")
    return refuse(result, "is a bundle of the kind \"" + bundle->kind() + "\", not an accessibility bundle");
  if (Result<void> valid = validateHostEntries(bundle->hostEntries(), kAccessibilityHostEntries); !valid)
    return refuse(result, valid.error().reason);
  result.glueClassName = bundle->hostEntries().at("glueClass").get<std::string>();
  std::string targetModule = bundle->hostEntries().at("targetModule").get<std::string>();
  if (!processHoldsModule(targetModule))
    return refuse(result, "its target module \"" + targetModule + "\" is not in this process; not loaded");

  Result<KRClass*> found = bundle->findClass(result.glueClassName);
  if (!found) return refuse(result, found.error());
  KRClass* glue = *found;
  if (!respondsTo(glue->metaclass(), sel::accessibilityInitializeBundle.selector()))
    return refuse(result, "its glue class " + result.glueClassName + " does not answer accessibilityInitializeBundle");
  if (respondsTo(glue->metaclass(), sel::accessibilityBundles.selector())) {
    result.glueAnswersAccessibilityBundles = true;
    result.accessibilityBundles = send(glue, sel::accessibilityBundles);
  }
  send(glue, sel::accessibilityInitializeBundle);
  result.loaded = {};
  return result;
}

std::vector<BundleLoadResult> loadAccessibilityBundles(std::string_view folder) {
  std::vector<std::filesystem::path> bundles;
  std::error_code error;
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
    if (entry->path().extension() == ".bundle") bundles.push_back(entry->path());
  if (error) {
    BundleLoadResult result;
    result.bundlePath = folder;
    refuse(result, "cannot read the folder: " + error.message());
    return {result};
  }
  std::sort(bundles.begin(), bundles.end());
  std::vector<BundleLoadResult> results;
  for (const auto& path : bundles) results.push_back(loadAccessibilityBundle(path.string()));
  return results;
}

}  // namespace kr::accessibility
