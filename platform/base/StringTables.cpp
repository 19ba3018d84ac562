#include "base/StringTables.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>

#include "base/KRString.h"
#include "base/FileContents.h"
#include "base/PropertyList.h"

namespace kr {

namespace {

// Bounds what one table may make the process read and keep.
constexpr std::streamoff kLargestTable = 4 << 20;

}  // namespace

StringTables::StringTables(std::string bundlePath) : bundlePath_(std::move(bundlePath)) {}

KRString* StringTables::find(std::string_view language, std::string_view table, std::string_view key,
                             std::string* problem) {
  std::pair<std::string, std::string> name{std::string(language), std::string(table)};
  std::shared_ptr<const Table> found;
  {
    std::lock_guard guard(lock_);
    if (auto at = tables_.find(name); at != tables_.end()) found = at->second;
  }
  if (!found) {
    std::shared_ptr<const Table> fresh = read(language, table);
    std::lock_guard guard(lock_);
    found = tables_.try_emplace(std::move(name), std::move(fresh)).first->second;
  }
  if (!found->problem.empty()) {
    if (problem)
      *problem = found->problem;
    else if (!found->reported.exchange(true))
      std::fprintf(stderr, "KRBundle: %s\n", found->problem.c_str());
  }
  auto string = found->strings.find(std::string(key));
  return string == found->strings.end() ? nullptr : string->second.get();
}

std::shared_ptr<const StringTables::Table> StringTables::read(std::string_view language,
                                                              std::string_view table) const {
  auto result = std::make_shared<Table>();
  std::string relative = "resources/" + std::string(language) + "/" + std::string(table) + ".json";
  std::string file = bundlePath_ + "/" + relative;
  auto refuse = [&](std::string_view why) {
    result->problem = bundlePath_ + ": string table " + relative + " " + std::string(why);
    return result;
  };

  char resolved[PATH_MAX];
  if (!realpath(file.c_str(), resolved)) return result;  // no such table: nothing to say
  if (!std::string_view(resolved).starts_with(bundlePath_ + "/resources/"))
    return refuse("resolves outside the bundle's resources folder");
  std::string text;
  switch (readFileContents(resolved, kLargestTable, text)) {
    case FileReadResult::Read:
      break;
    case FileReadResult::TooLarge:
      return refuse("is larger than 4 MiB");
    case FileReadResult::Missing:
    case FileReadResult::NotAFile:
    case FileReadResult::Unreadable:
      return refuse("cannot be read");
  }

  nlohmann::json strings;
  std::string why;
  if (!parsePropertyListText(text, strings, &why)) {
    why.replace(0, why.find(':'), "is not valid JSON");
    return refuse(why);
  }
  if (!strings.is_object()) return refuse("is not a JSON object");
  for (const auto& [key, value] : strings.items()) {
    if (!value.is_string()) return refuse("has a value that is not a string, under \"" + key + "\"");
  }
  for (const auto& [key, value] : strings.items())
    result->strings.emplace(key, KRString::make(value.get_ref<const std::string&>()));
  return result;
}

}  // namespace kr
