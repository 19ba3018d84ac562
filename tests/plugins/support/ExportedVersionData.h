// Reads a loaded bundle's exported version data by name, as tools and hosts do:
// <Name>VersionString (the what-string with its line feed) and <Name>VersionNumber (a double).
#pragma once

#include <dlfcn.h>

#include <optional>
#include <string>

struct ExportedVersionData {
  std::string whatString;
  double number = 0;
};

// The version data that the already loaded file `executable` exports under `name`, or nothing
// when the file is not loaded or lacks either symbol.
inline std::optional<ExportedVersionData> exportedVersionData(const std::string& executable, const std::string& name) {
  void* handle = dlopen(executable.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (!handle) return std::nullopt;
  auto* text = static_cast<const char*>(dlsym(handle, (name + "VersionString").c_str()));
  auto* number = static_cast<const double*>(dlsym(handle, (name + "VersionNumber").c_str()));
  std::optional<ExportedVersionData> data;
  if (text && number) data = ExportedVersionData{text, *number};
  dlclose(handle);
  return data;
}
