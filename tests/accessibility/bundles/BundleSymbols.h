// Symbols that a loaded bundle exports, found by name as other code of the process finds them.
#pragma once

#include <dlfcn.h>

#include <string>

namespace accessibility_tests {

// The address of `symbol` in the executable of the bundle folder `bundleName` of the staging
// tree, which must already be loaded; null when it is not exported.
inline void* bundleSymbol(const char* bundleName, const char* symbol) {
  std::string file = std::string(KR_STAGING_DIR "/accessibility/") + bundleName + ".bundle/" + bundleName;
  void* handle = dlopen(file.c_str(), RTLD_LAZY | RTLD_NOLOAD);
  if (!handle) return nullptr;
  void* address = dlsym(handle, symbol);
  dlclose(handle);
  return address;
}

}  // namespace accessibility_tests
