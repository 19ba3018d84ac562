// The rules for the "host" object of a property list: each host reads entries of its own there
// and states them as a HostEntrySchema, checked like the rest of the list, so that an entry of
// the wrong type is refused with a reason instead of surprising the code that reads it.
//
//   if (kr::Result<void> valid = kr::validateHostEntries(bundle->hostEntries(), kr::kExtensionHostEntries); !valid)
//     return valid.error().within(bundle->path());
//
// Each schema has its JSON Schema beside the list's own, platform/base/host-entries/<host>.schema.json.
// Everything here is constant and thread-safe.
#pragma once

#include <span>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "runtime/Export.h"
#include "support/Result.h"

namespace kr {

enum class HostEntryType {
  Name,        // a string that is not empty
  ClassName,   // a class name: letters, digits and '_', not starting with a digit
  ModuleName,  // a safe resource name: letters, digits, '_' and '-'
  ClassMap,    // an object, not empty, whose values are class names
};

struct HostEntryRule {
  std::string_view key;
  HostEntryType type;
  bool required;
  std::string_view meaning;  // what the entry says, for the reason when it is missing or wrong
};

struct HostEntrySchema {
  std::string_view host;  // the host's name, as its schema file is named
  std::span<const HostEntryRule> rules;
};

// Checks `entries` (the "host" object, or an empty object) against `schema`. A failure has no
// subject; its reason reads "property list entry \"host\" lacks \"glueClass\", the class that ..."
// or "property list entry \"host.extensionPoint\" must be the name of an extension point".
// Keys that the schema does not know are refused too.
KR_EXPORT Result<void> validateHostEntries(const nlohmann::json& entries, const HostEntrySchema& schema);

// The schemas of the platform's own hosts.
KR_EXPORT extern const HostEntrySchema kAccessibilityHostEntries;   // the accessibility loader
KR_EXPORT extern const HostEntrySchema kExtensionHostEntries;       // the extension runtime
KR_EXPORT extern const HostEntrySchema kVoiceAssistantHostEntries;  // the voice-assistant host

// Every schema above, for the tests that hold them to their JSON Schema files.
KR_EXPORT std::span<const HostEntrySchema* const> platformHostEntrySchemas();

}  // namespace kr
