#include "base/HostEntries.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "base/KRBundle.h"
#include "base/PropertyList.h"
#include "base/QuotedText.h"

namespace kr {

namespace {

using Json = nlohmann::json;

bool isClassNameValue(const Json& value) {
  return value.is_string() && isClassName(value.get_ref<const std::string&>());
}

std::string_view typeInWords(HostEntryType type) {
  switch (type) {
    case HostEntryType::Name:
      return "a name that is not empty";
    case HostEntryType::ClassName:
      return "a class name";
    case HostEntryType::ModuleName:
      return "a module name (letters, digits, '_' and '-')";
    case HostEntryType::ClassMap:
      return "an object that maps each name to a class name";
  }
  return "";
}

bool accepts(HostEntryType type, const Json& value) {
  switch (type) {
    case HostEntryType::Name:
      return value.is_string() && !value.get_ref<const std::string&>().empty();
    case HostEntryType::ClassName:
      return isClassNameValue(value);
    case HostEntryType::ModuleName:
      return value.is_string() && isSafeResourceName(value.get_ref<const std::string&>());
    case HostEntryType::ClassMap:
      return value.is_object() && !value.empty();
  }
  return false;
}

Failure refuse(std::string reason) { return Failure{"", std::move(reason)}; }

constexpr HostEntryRule kAccessibilityRules[] = {
    {"glueClass", HostEntryType::ClassName, true, "the class that starts the bundle"},
    {"targetModule", HostEntryType::ModuleName, true, "the module that holds the class the bundle serves"},
};
constexpr HostEntryRule kExtensionRules[] = {
    {"extensionPoint", HostEntryType::Name, false, "the extension point that the program serves"},
};
constexpr HostEntryRule kVoiceAssistantRules[] = {
    {"commands", HostEntryType::ClassMap, true, "the commands that the bundle serves, each with its class"},
};

}  // namespace

const HostEntrySchema kAccessibilityHostEntries{"accessibility", kAccessibilityRules};
const HostEntrySchema kExtensionHostEntries{"extension", kExtensionRules};
const HostEntrySchema kVoiceAssistantHostEntries{"voice-assistant", kVoiceAssistantRules};

std::span<const HostEntrySchema* const> platformHostEntrySchemas() {
  static const HostEntrySchema* const schemas[] = {&kAccessibilityHostEntries, &kExtensionHostEntries,
                                                   &kVoiceAssistantHostEntries};
  return schemas;
}

Result<void> validateHostEntries(const Json& entries, const HostEntrySchema& schema) {
  if (!entries.is_object()) return refuse("property list entry \"host\" must be an object");
  for (const auto& item : entries.items()) {
    const std::string& key = item.key();
    bool known = std::any_of(schema.rules.begin(), schema.rules.end(),
                             [&](const HostEntryRule& rule) { return rule.key == key; });
    if (!known)
      return refuse("property list entry \"host\" has the key " + quotedText(key) + ", which the " +
                    std::string(schema.host) + " host does not know");
  }
  for (const HostEntryRule& rule : schema.rules) {
    auto found = entries.find(rule.key);
    if (found == entries.end()) {
      if (!rule.required) continue;
      return refuse("property list entry \"host\" lacks " + quotedText(rule.key) + ", " + std::string(rule.meaning));
    }
    // Spelled out only for a refusal: most bundles meet the schema.
    auto where = [&] { return "property list entry " + quotedText("host." + std::string(rule.key)); };
    if (!accepts(rule.type, *found))
      return refuse(where() + " must be " + std::string(typeInWords(rule.type)) + ": " + std::string(rule.meaning));
    if (rule.type == HostEntryType::ClassMap) {
      for (const auto& [name, className] : found->items()) {
        if (name.empty()) return refuse(where() + " holds an empty name");
        if (!isClassNameValue(className))
          return refuse("property list entry " + quotedText("host." + std::string(rule.key) + "." + name) +
                        " must be a class name");
      }
    }
  }
  return {};
}

}  // namespace kr
