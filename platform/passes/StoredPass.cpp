#include "passes/StoredPass.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>

#include <nlohmann/json.hpp>

#include "base/FileContents.h"

namespace kr::passes {

namespace {

bool optionalString(const nlohmann::json& pass, const char* key, std::string& into, std::string& reason) {
  auto found = pass.find(key);
  if (found == pass.end()) return true;
  if (!found->is_string()) {
    reason = std::string("\"") + key + "\" is not a string";
    return false;
  }
  into = found->get<std::string>();
  return true;
}

bool endsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace

std::optional<StoredPass> parsePass(std::string_view text, std::string file, std::string& reason) {
  nlohmann::json pass = nlohmann::json::parse(text, nullptr, false);
  if (pass.is_discarded()) {
    reason = "is not JSON";
    return std::nullopt;
  }
  if (!pass.is_object()) {
    reason = "is not a JSON object";
    return std::nullopt;
  }
  for (auto& [key, value] : pass.items()) {
    static const std::set<std::string, std::less<>> known = {"uniqueID", "kind", "organizationName", "description",
                                                              "fields"};
    if (!known.count(key)) {
      reason = "has the unknown member \"" + key + "\"";
      return std::nullopt;
    }
  }
  StoredPass stored;
  stored.file = std::move(file);
  auto uniqueID = pass.find("uniqueID");
  if (uniqueID == pass.end() || !uniqueID->is_string() || uniqueID->get_ref<const std::string&>().empty()) {
    reason = "needs \"uniqueID\", a string that is not empty";
    return std::nullopt;
  }
  stored.uniqueID = uniqueID->get<std::string>();
  if (!pass.contains("description")) {
    reason = "needs \"description\", a string";
    return std::nullopt;
  }
  if (!optionalString(pass, "description", stored.description, reason) ||
      !optionalString(pass, "kind", stored.kind, reason) ||
      !optionalString(pass, "organizationName", stored.organizationName, reason))
    return std::nullopt;
  if (auto fields = pass.find("fields"); fields != pass.end()) {
    if (!fields->is_object()) {
      reason = "\"fields\" is not an object";
      return std::nullopt;
    }
    for (auto& [label, value] : fields->items()) {
      if (!value.is_string()) {
        reason = "the field \"" + label + "\" is not a string";
        return std::nullopt;
      }
      if (!stored.fields.empty()) stored.fields += '\n';
      stored.fields += label + " " + value.get<std::string>();
    }
  }
  return stored;
}

std::optional<PassFolderContents> readPassFolder(const std::filesystem::path& folder, std::string& reason) {
  DIR* directory = ::opendir(folder.c_str());
  if (!directory) {
    reason = std::strerror(errno);
    return std::nullopt;
  }
  std::vector<std::string> names;
  errno = 0;
  while (dirent* entry = ::readdir(directory)) {
    std::string name = entry->d_name;
    if (name.front() != '.' && endsWith(name, ".json")) names.push_back(std::move(name));
  }
  int readError = errno;
  ::closedir(directory);
  if (readError != 0) {
    reason = std::strerror(readError);
    return std::nullopt;
  }
  std::sort(names.begin(), names.end());

  PassFolderContents contents;
  std::set<std::string, std::less<>> seen;
  for (std::string& name : names) {
    std::string text, why;
    struct stat status;
    // Checked before opening, so that a pipe among the passes cannot make the read wait.
    if (::stat((folder / name).c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
      contents.unreadable.push_back({name, "is not a regular file"});
      continue;
    }
    switch (readFileContents((folder / name).string(), kLargestPassFile, text, &why)) {
      case FileReadResult::Read: break;
      case FileReadResult::Missing: continue;  // removed since the folder was listed
      case FileReadResult::NotAFile: contents.unreadable.push_back({name, "is not a regular file"}); continue;
      case FileReadResult::TooLarge: contents.unreadable.push_back({name, "is larger than 1 MiB"}); continue;
      case FileReadResult::Unreadable: contents.unreadable.push_back({name, "cannot be read: " + why}); continue;
    }
    std::optional<StoredPass> pass = parsePass(text, name, why);
    if (!pass) {
      contents.unreadable.push_back({std::move(name), std::move(why)});
    } else if (!seen.insert(pass->uniqueID).second) {
      contents.unreadable.push_back({std::move(name), "repeats the uniqueID of an earlier pass file"});
    } else {
      contents.passes.push_back(std::move(*pass));
    }
  }
  return contents;
}

}  // namespace kr::passes
