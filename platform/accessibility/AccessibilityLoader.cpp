#include "accessibility/AccessibilityLoader.h"

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include <nlohmann/json.hpp>

#include "accessibility/AccessibilityBundleInterface.h"
#include "accessibility/AccessibilityLog.h"
#include "base/KRBundle.h"
#include "runtime/Introspection.h"
#include "runtime/Send.h"

namespace kr::accessibility {

namespace {

BundleLoadResult& refuse(BundleLoadResult& result, const std::string& reason) {
  result.problem = result.bundlePath + ": " + reason;
  report(result.problem);
  return result;
}

// The string under host.<key>, or empty when it is missing or not a string.
std::string hostEntry(const KRBundle& bundle, const char* key) {
  const nlohmann::json& host = bundle.hostEntries();
  auto found = host.find(key);
  return found != host.end() && found->is_string() ? found->get<std::string>() : std::string();
}

bool isClassName(std::string_view name) {
  if (name.empty() || std::isdigit(static_cast<unsigned char>(name.front()))) return false;
  return std::all_of(name.begin(), name.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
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
  std::string why;
  Strong<KRBundle> bundle = KRBundle::open(bundlePath, &why);
  if (!bundle) {
    result.problem = why;
    report(why);
    return result;
  }
  result.bundlePath = bundle->path();
  if (bundle->kind() != "accessibility")
    return refuse(result, "is a bundle of the kind \"" + bundle->kind() + "\", not an accessibility bundle");
  result.glueClassName = hostEntry(*bundle, "glueClass");
  if (!isClassName(result.glueClassName))
    return refuse(result, "property list lacks a class name under \"host\": {\"glueClass\": ...}");
  std::string targetModule = hostEntry(*bundle, "targetModule");
  if (!isSafeResourceName(targetModule))
    return refuse(result, "property list lacks a module name under \"host\": {\"targetModule\": ...}");
  if (!processHoldsModule(targetModule))
    return refuse(result, "its target module \"" + targetModule + "\" is not in this process; not loaded");
  if (!send(bundle, sel::load)) return refuse(result, bundle->loadError());

  Strong<KRString> glueName = KRString::make(result.glueClassName);
  KRClass* glue = send(bundle, sel::classNamed_, glueName.get());
  if (!glue) return refuse(result, "its executable defines no class \"" + result.glueClassName + "\"");
  if (!respondsTo(glue->metaclass(), sel::accessibilityInitializeBundle.selector()))
    return refuse(result, "its glue class " + result.glueClassName + " does not answer accessibilityInitializeBundle");
  if (respondsTo(glue->metaclass(), sel::accessibilityBundles.selector())) {
    result.glueAnswersAccessibilityBundles = true;
    result.accessibilityBundles = send(glue, sel::accessibilityBundles);
  }
  send(glue, sel::accessibilityInitializeBundle);
  result.loaded = true;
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
    result.problem = std::string(folder) + ": cannot read the folder: " + error.message();
    report(result.problem);
    return {result};
  }
  std::sort(bundles.begin(), bundles.end());
  std::vector<BundleLoadResult> results;
  for (const auto& path : bundles) results.push_back(loadAccessibilityBundle(path.string()));
  return results;
}

}  // namespace kr::accessibility
