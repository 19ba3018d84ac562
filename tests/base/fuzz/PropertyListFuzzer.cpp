// libFuzzer target: the text of an Info.json, read and checked as KRBundle reads and checks it.
//
// The text is parsed, checked against the list's rules (for its own kind and for each kind a
// caller may expect), checked against each host's entry rules, and turned into platform objects.
// Whatever the bytes, nothing may crash, leak, read out of bounds or throw: a refusal is a
// failure with a reason.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/HostEntries.h"
#include "base/KRDictionary.h"
#include "base/PropertyList.h"
#include "runtime/Autorelease.h"

namespace {

// A reason is always said; an empty one would leave the user guessing.
void expectReason(const kr::Failure& failure) {
  if (failure.reason.empty()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size > (1 << 20)) return 0;  // KRBundle refuses a larger Info.json before reading it
  kr::AutoreleaseScope scope;
  std::string_view text(reinterpret_cast<const char*>(data), size);

  kr::Result<nlohmann::json> list = kr::parsePropertyListText(text);
  if (!list) {
    expectReason(list.error());
    return 0;
  }
  kr::Result<void> valid = kr::validatePropertyList(*list, {});
  if (!valid) expectReason(valid.error());
  for (std::string_view kind : kr::kPropertyListKinds) {
    if (kr::Result<void> asKind = kr::validatePropertyList(*list, kind); !asKind) expectReason(asKind.error());
  }
  nlohmann::json host = nlohmann::json::object();
  if (list->is_object()) {
    if (auto found = list->find("host"); found != list->end()) host = *found;
  }
  for (const kr::HostEntrySchema* schema : kr::platformHostEntrySchemas()) {
    if (kr::Result<void> entries = kr::validateHostEntries(host, *schema); !entries) expectReason(entries.error());
  }

  kr::Result<kr::Strong<KRDictionary>> objects = kr::parsePropertyList(text);
  // What the rules accept converts whole; what they refuse is refused here too.
  if (objects.has_value() != valid.has_value()) __builtin_trap();
  if (objects && !*objects) __builtin_trap();
  return 0;
}
