/*
 * Reads a property list from JSON text, checks it against fixed tables of keys and rules, and
 * converts it into the platform's own objects. parsePropertyList runs the three steps in order:
 * parsePropertyListText, validatePropertyList and propertyListObject, and passes on the first
 * failure. Validation goes from the general to the particular: known keys, nulls and depth, the
 * kind, the keys that kind requires, and then the value of each entry. The conversion counts depth
 * from the same start and against the same limit as the validation, so what passes one does not
 * fail the other for its nesting.
 */
#include "base/PropertyList.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <variant>
#include <vector>

#include "base/KRArray.h"
#include "base/KRBundle.h"
#include "base/KRDictionary.h"
#include "base/KRNumber.h"
#include "base/KRString.h"
#include "base/QuotedText.h"

namespace kr {

namespace {

using Json = nlohmann::json;

// A top-level key missing from this table makes the whole list invalid, so a new key must be added
// here before it can be used, and each required key below must appear here too.
constexpr std::string_view kKnownKeys[] = {
    "identifier",        "name",    "displayName",  "executable",    "principalClass",
    "kind",              "minimumSystemVersion",    "developmentRegion",             "version",
    "buildVersion",      "allowsMixedLocalizations", "formatVersion", "supportedPlatforms",
    "deviceFamilies",    "host",
};

constexpr std::string_view kPluginKeys[] = {"identifier", "name", "kind", "executable", "principalClass"};
constexpr std::string_view kExtensionKeys[] = {"identifier", "name", "kind", "executable", "principalClass"};
// An accessibility bundle's glue class is named in its host entries.
constexpr std::string_view kAccessibilityKeys[] = {"identifier", "name", "kind", "executable"};
// A service's list is embedded in the program file itself, so it names no executable.
constexpr std::string_view kServiceKeys[] = {"identifier", "name", "kind"};

Failure fail(std::string reason) { return Failure{"", std::move(reason)}; }

// Plain comparisons: the C library's classes follow the locale and read its tables.
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool isAsciiLetterOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || isAsciiDigit(c); }

// Non-empty runs of characters that `allowed` accepts, joined by single dots.
bool isDottedSequence(std::string_view text, bool (*allowed)(char)) {
  // With a dot at either end ruled out here, the loop only has to look for two dots in a row.
  if (text.empty() || text.front() == '.' || text.back() == '.') return false;
  char previous = 0;
  for (char c : text) {
    // A dot is judged by the character before it, any other character by `allowed`. "1..2" fails
    // at its second dot, where `previous` is already '.'.
    if (c == '.' ? previous == '.' : !allowed(c)) return false;
    previous = c;
  }
  return true;
}

// "com.example.Tool-2"
bool isIdentifier(std::string_view text) {
  return isDottedSequence(text, [](char c) { return c == '_' || c == '-' || isAsciiLetterOrDigit(c); });
}

// "12.1", "300.3.74", "1"
bool isVersion(std::string_view text) { return isDottedSequence(text, &isAsciiDigit); }

bool isNotEmpty(std::string_view text) { return !text.empty(); }

// A file of the bundle folder itself: no folder part, and neither the folder nor its parent.
bool isPlainFileName(std::string_view text) {
  return !text.empty() && text != "." && text != ".." && text.find('/') == std::string_view::npos &&
         text.find('\0') == std::string_view::npos;
}

// Deeper nesting is refused rather than risking the stack on a hostile file.
constexpr int kDeepestNesting = 256;

// A place where a value holds null or is nested too deep: `why` says which, `steps` lead to it
// from the top, innermost first (a key, or an index into a list).
struct Fault {
  std::string why;
  std::vector<std::variant<std::string, std::size_t>> steps;

  // The path of keys to the place, as in "host.commands[2]".
  std::string where() const {
    std::string path;
    // Read backwards because the steps were added from the inside out: 2, "commands", "host"
    // becomes "host", then "host.commands", then "host.commands[2]".
    for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
      if (const std::string* key = std::get_if<std::string>(&*step))
        path = path.empty() ? *key : path + "." + *key;
      else
        path += "[" + std::to_string(std::get<std::size_t>(*step)) + "]";
    }
    return path;
  }
};

// True when `value` holds the first such place; the steps are recorded only on the way back
// from one, so a sound list costs no text.
bool findFault(const Json& value, int depth, Fault& fault) {
  // The caller's value is depth 0 and each object or list adds one, so depth 256 is accepted and
  // 257 is not. The search is depth first and stops at the first fault.
  if (value.is_null()) {
    fault.why = "holds null at";
    return true;
  }
  if (depth > kDeepestNesting) {
    fault.why = "is nested more than " + std::to_string(kDeepestNesting) + " levels deep at";
    return true;
  }
  if (value.is_object()) {
    for (auto item = value.begin(); item != value.end(); ++item) {
      if (findFault(*item, depth + 1, fault)) {
        // Added after the inner call has returned, which is what puts the innermost step first.
        fault.steps.emplace_back(item.key());
        return true;
      }
    }
  } else if (value.is_array()) {
    for (std::size_t index = 0; index < value.size(); ++index) {
      if (findFault(value[index], depth + 1, fault)) {
        fault.steps.emplace_back(index);
        return true;
      }
    }
  }
  return false;
}

// Ties a key to its test and to the words that follow the quoted key and value in the error, so
// `complaint` must read on from them: entry "version" "1." is not a version such as "1.0".
struct StringRule {
  std::string_view key;
  bool (*accepts)(std::string_view);
  std::string_view complaint;
};

// These rules say what a value must look like, not that it must be there; the tables of required
// keys decide that. Each key here must hold a string.
constexpr StringRule kStringRules[] = {
    {"identifier", &isIdentifier, "must be dot-separated letters, digits, '_' and '-'"},
    {"name", &isNotEmpty, "must not be empty"},
    {"displayName", &isNotEmpty, "must not be empty"},
    {"principalClass", &isClassName, "is not a class name"},
    {"kind", &isNotEmpty, "must not be empty"},
    {"minimumSystemVersion", &isVersion, "is not a version such as \"12.1\""},
    {"version", &isVersion, "is not a version such as \"1.0\""},
    {"buildVersion", &isVersion, "is not a version such as \"1\""},
    {"formatVersion", &isVersion, "is not a version such as \"6.0\""},
    {"developmentRegion", &isSafeResourceName, "is not a language code (letters, digits, '_' and '-')"},
};

}  // namespace

bool isClassName(std::string_view text) {
  // A leading digit is refused, so "2Tool" is not a class name while "Tool2" is. Dots and dashes
  // are not accepted, unlike in an identifier.
  if (text.empty() || isAsciiDigit(text.front())) return false;
  return std::all_of(text.begin(), text.end(), [](char c) { return c == '_' || isAsciiLetterOrDigit(c); });
}

std::span<const std::string_view> requiredPropertyListKeys(std::string_view kind) {
  if (kind == "plugin") return kPluginKeys;
  if (kind == "extension") return kExtensionKeys;
  if (kind == "accessibility") return kAccessibilityKeys;
  if (kind == "service") return kServiceKeys;
  // An empty span means that the kind is unknown, and validatePropertyList relies on that, so a
  // table for a new kind must not be empty.
  return {};
}

std::span<const std::string_view> knownPropertyListKeys() { return kKnownKeys; }

// An empty `kind` accepts a list of any of the four kinds; otherwise the list must be of exactly
// that kind. Returns at the first failure, so the order of the checks decides which message
// appears.
Result<void> validatePropertyList(const Json& list, std::string_view kind) {
  if (!list.is_object()) return fail("property list is not a JSON object");
  for (const auto& [key, value] : list.items()) {
    // Looks at top-level keys only; names inside "host" are not compared with the table.
    if (std::find(std::begin(kKnownKeys), std::end(kKnownKeys), key) == std::end(kKnownKeys))
      return fail("property list has the unknown key " + quotedText(key));
  }
  // Runs before the entries are examined, so a null value is reported with its place and not as an
  // entry of the wrong type.
  if (Fault fault; findFault(list, 0, fault)) return fail("property list " + fault.why + " " + quotedText(fault.where()));

  // The kind decides which other keys are required, so it is read first.
  auto listedKind = list.find("kind");
  if (listedKind == list.end()) return fail("property list lacks \"kind\"");
  if (!listedKind->is_string()) return fail("property list entry \"kind\" must be a string");
  const std::string& ownKind = listedKind->get_ref<const std::string&>();
  if (requiredPropertyListKeys(ownKind).empty())
    return fail("property list entry \"kind\" " + quotedText(ownKind) +
                           " is not one of \"plugin\", \"extension\", \"accessibility\", \"service\"");
  if (!kind.empty() && kind != ownKind)
    return fail("property list is of kind " + quotedText(ownKind) + ", not " + quotedText(kind));
  // Uses the list's own kind, so the right keys are demanded even when the caller passed no kind.
  for (std::string_view key : requiredPropertyListKeys(ownKind)) {
    if (list.find(key) == list.end()) return fail("property list lacks " + quotedText(key));
  }

  // Checked whenever it is present, even for a service, which does not have to name one.
  if (auto executable = list.find("executable"); executable != list.end()) {
    if (!executable->is_string()) return fail("property list entry \"executable\" must be a string");
    const std::string& entry = executable->get_ref<const std::string&>();
    if (!isPlainFileName(entry))
      return fail("executable entry " + quotedText(entry) + " must name a file inside the bundle folder");
  }
  for (const StringRule& rule : kStringRules) {
    auto found = list.find(rule.key);
    // An absent key is fine at this point, since a required one has already been reported above.
    if (found == list.end()) continue;
    if (!found->is_string()) return fail("property list entry " + quotedText(rule.key) + " must be a string");
    const std::string& text = found->get_ref<const std::string&>();
    if (!rule.accepts(text))
      return fail("property list entry " + quotedText(rule.key) + " " + quotedText(text) + " " +
                             std::string(rule.complaint));
  }

  if (auto mixed = list.find("allowsMixedLocalizations"); mixed != list.end() && !mixed->is_boolean())
    return fail("property list entry \"allowsMixedLocalizations\" must be true or false");
  if (auto platforms = list.find("supportedPlatforms"); platforms != list.end()) {
    // An empty list passes, as std::all_of is true when there is nothing to test. The string test
    // must come first, because get_ref throws on a value of another type.
    bool valid = platforms->is_array() && std::all_of(platforms->begin(), platforms->end(), [](const Json& item) {
                   return item.is_string() && !item.get_ref<const std::string&>().empty();
                 });
    if (!valid) return fail("property list entry \"supportedPlatforms\" must be a list of names");
  }
  if (auto families = list.find("deviceFamilies"); families != list.end()) {
    bool valid = families->is_array() && std::all_of(families->begin(), families->end(), [](const Json& item) {
                   // The parser marks non-negative whole numbers as unsigned, so -1 and 1.0 fail
                   // on the first test and 0 on the second.
                   return item.is_number_unsigned() && item.get<uint64_t>() >= 1;
                 });
    if (!valid) return fail("property list entry \"deviceFamilies\" must be a list of positive integers");
  }
  // Only the type is checked here; apart from nulls and depth, what the entry holds is left
  // unexamined.
  if (auto host = list.find("host"); host != list.end() && !host->is_object())
    return fail("property list entry \"host\" must be an object");
  return {};
}

Result<Json> parsePropertyListText(std::string_view text) {
  try {
    // The parser reports errors by throwing, and the catch below turns them into a Failure, so
    // callers have a single way to handle bad text.
    return Json::parse(text.begin(), text.end());
  } catch (const Json::exception& failure) {  // a parse error, or a number out of range
    // The library's text opens with its own tag ("[json.exception.parse_error.101] "): drop it.
    std::string_view why = failure.what();
    // The prefix is cut only when both the tag and its closing "] " are found; any other message
    // is passed on whole. Adding 2 skips the bracket and the space.
    if (auto end = why.find("] "); why.starts_with("[json.exception") && end != std::string_view::npos)
      why.remove_prefix(end + 2);
    return fail("property list is not valid JSON: " + std::string(why));
  }
}

namespace {

Strong<KRObject> convert(const Json& value, int depth) {
  // Null stands for failure throughout: one value that cannot be converted makes each enclosing
  // list or object null as well, so no partial result comes back.
  if (depth > kDeepestNesting) return nullptr;
  switch (value.type()) {
    case Json::value_t::object: {
      // These vectors keep the new objects alive while the raw pointers taken from them below are
      // in use, so they must last until KRDictionary::make has returned.
      std::vector<Strong<KRObject>> keys, values;
      for (const auto& [key, item] : value.items()) {
        Strong<KRObject> converted = convert(item, depth + 1);
        if (!converted) return nullptr;
        keys.push_back(KRString::make(key));
        values.push_back(std::move(converted));
      }
      // Keys and values were added in pairs, so the same index in both vectors belongs to one
      // entry.
      std::vector<KRObject*> keyPointers(keys.begin(), keys.end()), valuePointers(values.begin(), values.end());
      return KRDictionary::make(keyPointers, valuePointers);
    }
    case Json::value_t::array: {
      std::vector<Strong<KRObject>> items;
      for (const Json& item : value) {
        Strong<KRObject> converted = convert(item, depth + 1);
        if (!converted) return nullptr;
        items.push_back(std::move(converted));
      }
      return KRArray::make(items);
    }
    case Json::value_t::string:
      return KRString::make(value.get_ref<const std::string&>());
    case Json::value_t::boolean:
      return KRNumber::make(value.get<bool>());
    case Json::value_t::number_integer:
      return KRNumber::make(value.get<int64_t>());
    case Json::value_t::number_unsigned: {
      uint64_t number = value.get<uint64_t>();
      // The parser stores 5 as unsigned, yet it becomes a signed KRNumber here. The unsigned kind
      // is kept for what int64_t cannot hold, from 9223372036854775808 up.
      if (number <= static_cast<uint64_t>(INT64_MAX)) return KRNumber::make(static_cast<int64_t>(number));
      return KRNumber::make(number);
    }
    case Json::value_t::number_float:
      return KRNumber::make(value.get<double>());
    // A JSON null arrives here, which is why a list that has not been validated may convert to
    // null.
    default:
      return nullptr;
  }
}

}  // namespace

Strong<KRObject> propertyListObject(const Json& value) { return convert(value, 0); }

Result<Strong<KRDictionary>> parsePropertyList(std::string_view json) {
  Result<Json> list = parsePropertyListText(json);
  if (!list) return list.error();
  // Validation has to come before the conversion, which signals failure by null alone and could
  // not say what was wrong or where.
  if (Result<void> valid = validatePropertyList(*list, {}); !valid) return valid.error();
  // A checked list holds no null and is not nested too deep, so it converts whole.
  Strong<KRObject> objects = propertyListObject(*list);
  // The validated list is a JSON object, which convert turns into a KRDictionary, so the cast
  // matches the type.
  return Strong<KRDictionary>(objectCast<KRDictionary>(objects.get()));
}

}  // namespace kr
