#include "base/StringTables.h"

#include <cerrno>
#include <nlohmann/json.hpp>

#include "base/KRString.h"
#include "base/FileContents.h"
#include "base/PropertyList.h"
#include "support/ThreadSafety.h"
#include "support/Diagnostics.h"

namespace kr {

namespace {

// Bounds what one table may make the process read and keep.
constexpr uint64_t kLargestTable = 4 << 20;

}  // namespace

KRString* StringTables::find(std::string_view language, std::string_view table, std::string_view key) {
  std::pair<std::string, std::string> name{std::string(language), std::string(table)};
  std::shared_ptr<const Table> found;
  {
    kr::MutexLock guard(lock_);
    if (auto at = tables_.find(name); at != tables_.end()) found = at->second;
  }
  if (!found) {
    std::shared_ptr<const Table> fresh = read(language, table);
    kr::MutexLock guard(lock_);
    found = tables_.try_emplace(std::move(name), std::move(fresh)).first->second;
  }
  if (found->problem && !found->reported.exchange(true)) reportDiagnostic("KRBundle: " + found->problem->message());
  auto string = found->strings.find(std::string(key));
  return string == found->strings.end() ? nullptr : string->second.get();
}

std::shared_ptr<const StringTables::Table> StringTables::read(std::string_view language,
                                                              std::string_view table) const {
  auto result = std::make_shared<Table>();
  std::string inResources = std::string(language) + "/" + std::string(table) + ".json";
  std::string relative = "resources/" + inResources;
  auto refuse = [&](std::string_view why) {
    result->problem = Failure{bundlePath_, "string table " + relative + " " + std::string(why)};
    return result;
  };

  // Tables live below resources/: a link that leads elsewhere, even into the bundle, is refused.
  Result<std::string> text = readFileInside(bundlePath_ + "/resources", inResources, kLargestTable);
  if (!text) {
    if (text.error().systemError == ENOENT) return result;  // no such table: nothing to say
    return refuse(text.error().reason);
  }

  Result<nlohmann::json> parsed = parsePropertyListText(*text);
  if (!parsed) {
    std::string why = parsed.error().reason;
    why.replace(0, why.find(':'), "is not valid JSON");
    return refuse(why);
  }
  const nlohmann::json& strings = *parsed;
  if (!strings.is_object()) return refuse("is not a JSON object");
  for (const auto& [key, value] : strings.items()) {
    if (!value.is_string()) return refuse("has a value that is not a string, under \"" + key + "\"");
  }
  for (const auto& [key, value] : strings.items())
    result->strings.emplace(key, KRString::make(value.get_ref<const std::string&>()));
  return result;
}

}  // namespace kr
