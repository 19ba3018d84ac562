/*
 * Turns a folder of JSON files into checked pass records. readPassFolder lists the names, sorts
 * them, and takes the files one by one through a size-limited read, parsePass and a duplicate
 * check. A bad file does not stop the run: its name and the reason go into the unreadable list,
 * while a folder that cannot be opened or listed fails the whole call. parsePass holds the format
 * rules and stops at the first one broken.
 */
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

// The member `key` when it is a string; "" when it is absent.
Result<std::string> optionalString(const nlohmann::json& pass, const char* key, const std::string& file) {
  auto found = pass.find(key);
  if (found == pass.end()) return std::string();
  // A JSON null is a present member that is not a string, so it is refused, not read as absent.
  if (!found->is_string()) return Failure{file, std::string("\"") + key + "\" is not a string"};
  return found->get<std::string>();
}

bool endsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace

Result<StoredPass> parsePass(std::string_view text, std::string file) {
  // With exceptions turned off, bad syntax comes back as a discarded value, which has to be tested
  // before the value is used.
  nlohmann::json pass = nlohmann::json::parse(text, nullptr, false);
  if (pass.is_discarded()) return Failure{file, "is not JSON"};
  if (!pass.is_object()) return Failure{file, "is not a JSON object"};
  for (auto& [key, value] : pass.items()) {
    static const std::set<std::string, std::less<>> known = {"uniqueID", "kind", "organizationName", "description",
                                                              "fields"};
    if (!known.count(key)) return Failure{file, "has the unknown member \"" + key + "\""};
  }
  auto uniqueID = pass.find("uniqueID");
  if (uniqueID == pass.end() || !uniqueID->is_string() || uniqueID->get_ref<const std::string&>().empty())
    return Failure{file, "needs \"uniqueID\", a string that is not empty"};
  // optionalString answers "" for an absent member, so presence is checked here; an empty
  // description is accepted.
  if (!pass.contains("description")) return Failure{file, "needs \"description\", a string"};
  Result<std::string> description = optionalString(pass, "description", file);
  if (!description) return description.error();
  Result<std::string> kind = optionalString(pass, "kind", file);
  if (!kind) return kind.error();
  Result<std::string> organizationName = optionalString(pass, "organizationName", file);
  if (!organizationName) return organizationName.error();

  StoredPass stored{uniqueID->get<std::string>(), std::move(file), std::move(*kind), std::move(*organizationName),
                    std::move(*description), {}};
  if (auto fields = pass.find("fields"); fields != pass.end()) {
    // The name has been moved into stored, so failures from here on use stored.file.
    if (!fields->is_object()) return Failure{stored.file, "\"fields\" is not an object"};
    for (auto& [label, value] : fields->items()) {
      if (!value.is_string()) return Failure{stored.file, "the field \"" + label + "\" is not a string"};
      // Even an empty label and value leave one blank, so the text is empty only before the first
      // field. Gate B12 and Seat 14C become "Gate B12", a newline, "Seat 14C".
      if (!stored.fields.empty()) stored.fields += '\n';
      stored.fields += label + " " + value.get<std::string>();
    }
  }
  return stored;
}

Result<PassFolderContents> readPassFolder(const std::filesystem::path& folder) {
  DIR* directory = ::opendir(folder.c_str());
  if (!directory) return Failure{folder.string(), std::strerror(errno)};
  std::vector<std::string> names;
  // readdir returns null both at the end and on an error; a cleared errno tells them apart.
  errno = 0;
  while (dirent* entry = ::readdir(directory)) {
    std::string name = entry->d_name;
    if (name.front() != '.' && endsWith(name, ".json")) names.push_back(std::move(name));
  }
  // Saved first, because closedir may change errno.
  int readError = errno;
  ::closedir(directory);
  if (readError != 0) return Failure{folder.string(), std::strerror(readError)};
  // readdir promises no order. Sorting makes the winner among duplicates predictable: if a.json
  // and b.json share a uniqueID, a.json is kept.
  std::sort(names.begin(), names.end());

  PassFolderContents contents;
  std::set<std::string, std::less<>> seen;
  for (std::string& name : names) {
    // Opened without blocking: a pipe among the passes is refused, not waited on.
    Result<std::string> text = readFile((folder / name).string(), kLargestPassFile);
    if (!text) {
      if (text.error().systemError == ENOENT) continue;  // removed since the folder was listed
      contents.unreadable.push_back({name, text.error().reason});
      continue;
    }
    Result<StoredPass> pass = parsePass(*text, name);
    // An identifier enters seen after a successful parse, so a malformed file cannot claim one.
    if (!pass) {
      contents.unreadable.push_back({std::move(name), pass.error().reason});
    } else if (!seen.insert(pass->uniqueID).second) {
      contents.unreadable.push_back({std::move(name), "repeats the uniqueID of an earlier pass file"});
    } else {
      contents.passes.push_back(std::move(*pass));
    }
  }
  return contents;
}

}  // namespace kr::passes
