// The form of a keyed archive, shared by KRKeyedArchiver and KRKeyedUnarchiver (see
// KRKeyedArchiver.h). Not part of the library's interface.
#pragma once

#include <string_view>

namespace kr::archive {

inline constexpr std::string_view kMarker = "KRKeyedArchive";
inline constexpr int kVersion = 1;
// Objects nest at most this deep; deeper archives are refused rather than read by recursion.
inline constexpr int kMaximumDepth = 32;

}  // namespace kr::archive
