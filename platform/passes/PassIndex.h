// The on-device search index of the stored passes: an SQLite database with a full-text table,
// opened in write-ahead-log mode, so that searches read while the pass library writes.
//
//   pass_entries(unique_id, file, kind, organization, description, fields), an FTS5 table in
//   which the last four columns are searched; one row per indexed pass.
//
// Every change happens in one transaction: on any failure it is rolled back and the index is
// as it was. Identifiers and pass contents reach SQL only as bound parameters. A PassIndex
// belongs to one thread at a time (the pass library holds its own under a lock); searches
// open their own read-only connection. `sqlite3 <index> "select * from pass_entries"` shows it.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "passes/StoredPass.h"
#include "runtime/Export.h"
#include "support/Result.h"

struct sqlite3;

namespace kr::passes {

class KR_EXPORT PassIndex {
 public:
  // Opens (creating it and its folder when missing) the index at `path`, or says why it cannot
  // be opened or is not a pass index.
  static Result<std::unique_ptr<PassIndex>> open(const std::filesystem::path& path);
  ~PassIndex();
  PassIndex(const PassIndex&) = delete;
  PassIndex& operator=(const PassIndex&) = delete;

  // Makes the index hold exactly `passes`, but keeps the rows that came from the files in
  // `keptFiles` (files that could not be read this time). A failure changed nothing.
  Result<void> replaceAll(const std::vector<StoredPass>& passes, const std::set<std::string, std::less<>>& keptFiles);
  // For each identifier: drops its rows (but those from `keptFiles`) and adds the pass of
  // `passes` that has it, if any. A failure changed nothing.
  Result<void> replaceIdentifiers(const std::vector<std::string>& identifiers, const std::vector<StoredPass>& passes,
                                  const std::set<std::string, std::less<>>& keptFiles);

  const std::filesystem::path& path() const { return path_; }

 private:
  PassIndex(sqlite3* database, std::filesystem::path path) : database_(database), path_(std::move(path)) {}
  // Runs `changes` in one transaction: committed when they succeed, rolled back otherwise.
  Result<void> run(const std::function<Result<void>()>& changes);

  sqlite3* database_;
  std::filesystem::path path_;
};

struct PassHit {
  std::string uniqueID;
  std::string organizationName;
  std::string description;
};

// The passes whose searched text holds every one of `words` (separated by blanks; each word
// matches as it stands, with no query syntax), best match first; or why the index cannot be read.
KR_EXPORT Result<std::vector<PassHit>> searchPassIndex(const std::filesystem::path& path, std::string_view words);

// How many passes the index holds, or why it cannot be read.
KR_EXPORT Result<long long> countIndexedPasses(const std::filesystem::path& path);

}  // namespace kr::passes
