// The form of a keyed archive, shared by KRKeyedArchiver and KRKeyedUnarchiver (see
// KRKeyedArchiver.h). Not part of the library's interface.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "runtime/Export.h"
#include "support/Result.h"

namespace kr::archive {

inline constexpr std::string_view kMarker = "KRKeyedArchive";
inline constexpr int kVersion = 1;
// Objects nest at most this deep; deeper archives are refused rather than read by recursion.
inline constexpr int kMaximumDepth = 32;

// The archive parsed, with every object's class found and allowed to be made from an archive
// and every value of a known kind.
KR_EXPORT Result<nlohmann::json> readArchive(std::string_view data);

// The kind and the value of a stored value ({kind: value}), or null when it is not of that form.
KR_EXPORT const nlohmann::json::object_t::value_type* kindOf(const nlohmann::json& value);

}  // namespace kr::archive
