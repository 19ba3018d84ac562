/*
 * Parses a keyed archive and checks all of it before any object is made from it. readArchive tests
 * the envelope (marker, version, root) and then walks the tree of objects with checkNode, which
 * resolves each class through checkedClass and takes each stored value apart with kindOf. Problems
 * travel back up as a text, where empty means that nothing was wrong, and the first one found
 * becomes the Failure.
 */
#include "base/KeyedArchiveFormat.h"

#include <cstdint>
#include <limits>

#include "base/KRCoding.h"
#include "runtime/Introspection.h"
#include "runtime/RootMessages.h"

namespace kr::archive {

namespace {

std::string inQuotes(std::string_view text) { return "\"" + std::string(text) + "\""; }


// The class of an object node; empty `why` when the node may be made.
KRClass* checkedClass(const nlohmann::json& node, std::string& why) {
  // The shape is tested first because the lookups below need both keys to exist; requiring exactly
  // two members also refuses any extra one.
  if (!node.is_object() || node.size() != 2 || !node.contains("class") || !node.contains("values") ||
      !node["class"].is_string() || !node["values"].is_object()) {
    why = "an object is not of the form {\"class\": name, \"values\": {...}}";
    return nullptr;
  }
  const std::string& name = node["class"].get_ref<const std::string&>();
  KRClass* cls = kr::lookUpClass(name);
  if (!cls) {
    // The metaclass is asked because supportsSecureCoding is sent to the class itself, and it is
    // sent only once the class is known to respond. initWithCoder: goes to instances, so the class
    // is asked about that.
    why = "the archive names the unknown class " + inQuotes(name);
  } else if (!kr::respondsTo(cls->metaclass(), sel::supportsSecureCoding.selector()) ||
             !kr::send(cls, sel::supportsSecureCoding)) {
    why = "the class " + inQuotes(name) + " does not support secure coding";
  } else if (!kr::respondsTo(cls, sel::initWithCoder_.selector())) {
    why = "the class " + inQuotes(name) + " cannot be made from an archive";
  } else {
    return cls;
  }
  return nullptr;
}

// Checks an object node and everything in it; empty when all of it may be read.
std::string checkNode(const nlohmann::json& node, int depth) {
  // Tested before anything else, so the recursion is bounded. The root is level 1; an object at
  // level 32 is still read, one at level 33 is refused.
  if (depth > kr::archive::kMaximumDepth)
    return "objects nest deeper than " + std::to_string(kr::archive::kMaximumDepth) + " levels";
  std::string why;
  KRClass* cls = checkedClass(node, why);
  if (!cls) return why;
  for (const auto& [key, value] : node["values"].items()) {
    std::string subject = "the value " + inQuotes(key) + " of a " + cls->name() + ": ";
    const auto* kind = kindOf(value);
    if (!kind) return subject + "is not of the form {kind: value}";
    const std::string& name = kind->first;
    const nlohmann::json& held = kind->second;
    // The JSON parser stores non-negative integers as unsigned, so an "int" may arrive in either
    // form; above the int64_t maximum it is refused, as 9223372036854775808 would be. A "double"
    // may be written as an integer, and "null" must hold true.
    bool fits = (name == "bool" && held.is_boolean()) || (name == "int" && held.is_number_integer() &&
                                                           (!held.is_number_unsigned() ||
                                                            held.get<uint64_t>() <= static_cast<uint64_t>(
                                                                                        std::numeric_limits<int64_t>::max()))) ||
                (name == "double" && held.is_number()) || (name == "string" && held.is_string()) ||
                (name == "null" && held.is_boolean() && held.get<bool>());
    if (name == "object") {
      why = checkNode(held, depth + 1);
      if (!why.empty()) return why;
    } else if (!fits) {
      return subject + "holds no value of a known kind";
    }
  }
  return {};
}

}  // namespace

const nlohmann::json::object_t::value_type* kindOf(const nlohmann::json& value) {
  if (!value.is_object() || value.size() != 1) return nullptr;
  // Points into `value`, so the result is good only while that document lives unchanged.
  return &*value.get_ref<const nlohmann::json::object_t&>().begin();
}

Result<nlohmann::json> readArchive(std::string_view data) {
  nlohmann::json document = nlohmann::json::parse(data, nullptr, /*allow_exceptions=*/false);
  std::string why;
  // The order matters: each test relies on the ones before it, and checkNode needs a root to
  // exist.
  if (document.is_discarded())
    why = "the archive is truncated or corrupt: it is not a JSON text";
  else if (!document.is_object() || !document.contains("archive") || document["archive"] != kMarker)
    why = "the data is not a keyed archive";
  else if (!document.contains("version") || document["version"] != kVersion)
    why = "the archive is not of version " + std::to_string(kVersion);
  else if (!document.contains("root"))
    why = "the archive holds no root object";
  else
    why = checkNode(document["root"], 1);
  if (!why.empty()) return Failure{"", why};
  return document;
}

}  // namespace kr::archive
