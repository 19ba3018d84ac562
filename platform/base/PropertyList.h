// Property lists: the JSON object that describes a deliverable (Info.json in a bundle folder,
// or embedded in a program file; see EmbeddedPropertyList.h), its rules, and its form as
// platform objects.
//
// The format is written down in docs/property-list.md and, as a JSON Schema, in
// platform/base/property-list.schema.json; validatePropertyList applies the same rules, so that
// no schema library is needed at run time. All functions here are pure and thread-safe.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "runtime/Export.h"
#include "runtime/Strong.h"
#include "support/Result.h"

class KRDictionary;
class KRObject;

namespace kr {

// The kinds of deliverable that a property list may describe.
inline constexpr std::string_view kPropertyListKinds[] = {"plugin", "extension", "accessibility", "service"};

// A class name as a property list names one: letters, digits and '_', not opening with a
// digit; plain comparisons, whatever the locale.
KR_EXPORT bool isClassName(std::string_view text);

// Keys that a property list of `kind` must hold. Empty for an unknown kind.
KR_EXPORT std::span<const std::string_view> requiredPropertyListKeys(std::string_view kind);
// Every key that a property list may hold at its top level.
KR_EXPORT std::span<const std::string_view> knownPropertyListKeys();

// Checks `list` against the rules. `kind` is the kind that the caller expects ("plugin", ...),
// or empty to take the list's own "kind". A failure has no subject, only the reason:
// "property list lacks \"executable\"".
KR_EXPORT Result<void> validatePropertyList(const nlohmann::json& list, std::string_view kind);

// Parses JSON text into a JSON value; a failure's reason reads
// "property list is not valid JSON: <where and why>".
KR_EXPORT Result<nlohmann::json> parsePropertyListText(std::string_view text);

// Parses and checks (for its own kind) the text of a property list, and gives it as platform
// objects: objects become KRDictionary, arrays KRArray, strings KRString, true and false the
// boolean KRNumbers, integers signed KRNumbers (unsigned above the signed range), other numbers
// double ones.
KR_EXPORT Result<Strong<KRDictionary>> parsePropertyList(std::string_view json);

// A JSON value as platform objects, as parsePropertyList converts it; null for JSON null, for
// a value nested more than 256 levels deep, and for an object or array that holds either.
KR_EXPORT Strong<KRObject> propertyListObject(const nlohmann::json& value);

}  // namespace kr
