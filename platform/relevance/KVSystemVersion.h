// KVSystemVersion: a version of the operating system, as three signed 64-bit numbers in the
// order major, minor, patch (5, 0, 0 is version 5.0.0). A plain value, copied freely.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct KVSystemVersion {
  int64_t majorVersion = 0;
  int64_t minorVersion = 0;
  int64_t patchVersion = 0;

  static constexpr std::string_view kTypeEncoding = "{KVSystemVersion=qqq}";
  friend bool operator==(const KVSystemVersion&, const KVSystemVersion&) = default;
  // "5.0.0"
  std::string text() const {
    return std::to_string(majorVersion) + "." + std::to_string(minorVersion) + "." + std::to_string(patchVersion);
  }
};
