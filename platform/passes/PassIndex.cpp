/*
 * Keeps a searchable copy of the passes in an SQLite FTS5 table and answers searches and counts
 * from it. Changes go through the long-lived connection of a PassIndex, in one transaction that
 * deletes old rows and inserts new ones, so a failed step leaves the table as it was. Searches and
 * counts open a short read-only connection of their own, which write-ahead logging lets read
 * beside a writer. Deletions pass over rows whose file is in the caller's kept set, which
 * preserves entries that cannot be rebuilt at the moment.
 */
#include "passes/PassIndex.h"

#include <sqlite3.h>

#include <map>
#include <system_error>
#include <utility>

namespace kr::passes {

namespace {

// UNINDEXED columns are stored but not searched, so a word found only in an identifier or file
// name is no hit. An existing table is left as it is, so a changed column list would not reach
// index files already made.
constexpr const char* kSchema =
    "CREATE VIRTUAL TABLE IF NOT EXISTS pass_entries USING fts5("
    "unique_id UNINDEXED, file UNINDEXED, kind, organization, description, fields)";

Failure failureOf(sqlite3* database, const std::filesystem::path& path) {
  // SQLite reports the latest call on the connection, so this must run before another call
  // replaces the message. A failed open leaves the handle null only when memory ran out.
  return Failure{path.string(), database ? sqlite3_errmsg(database) : "out of memory"};
}

// One prepared statement; its parameters are bound, never spliced into the text.
class Statement {
 public:
  Statement(sqlite3* database, const char* sql) : database_(database) {
    // A failed preparation leaves null, which callers must check through prepared() before binding
    // or stepping; finalizing null does nothing.
    if (sqlite3_prepare_v2(database, sql, -1, &statement_, nullptr) != SQLITE_OK) statement_ = nullptr;
  }
  ~Statement() { sqlite3_finalize(statement_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool prepared() const { return statement_ != nullptr; }
  void bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's string need not live until the
    // step. Parameter numbers start at 1, while result columns start at 0.
    sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
  void bind(int index, long long number) { sqlite3_bind_int64(statement_, index, number); }
  // SQLITE_ROW or SQLITE_DONE, or an error code.
  int step() { return sqlite3_step(statement_); }
  // Runs the statement to its end once and makes it ready for new parameters.
  bool execute() {
    int status = step();
    // SQLite refuses new bindings on a statement that is still running, so it is reset here, after
    // success and failure alike.
    reset();
    return status == SQLITE_DONE || status == SQLITE_ROW;
  }
  void reset() {
    sqlite3_reset(statement_);
    // A reset alone keeps the old parameters; clearing them turns any that are not bound again
    // into null instead of a value from the previous run.
    sqlite3_clear_bindings(statement_);
  }
  std::string text(int column) const {
    const unsigned char* value = sqlite3_column_text(statement_, column);
    // An SQL null becomes an empty string. The byte count is asked for after the text, so it
    // measures the UTF-8 form, and it keeps text with embedded zero bytes whole.
    return value ? std::string(reinterpret_cast<const char*>(value),
                               static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)))
                 : std::string();
  }
  long long number(int column) const { return sqlite3_column_int64(statement_, column); }

 private:
  [[maybe_unused]] sqlite3* database_;
  sqlite3_stmt* statement_ = nullptr;
};

bool executeText(sqlite3* database, const char* sql) {
  return sqlite3_exec(database, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Prepares the insertion once and runs it again for each pass. The numbers bound in add must
// follow the order of the column list.
class PassInserter {
 public:
  explicit PassInserter(sqlite3* database)
      : insert_(database,
                "INSERT INTO pass_entries(unique_id, file, kind, organization, description, fields) "
                "VALUES (?1, ?2, ?3, ?4, ?5, ?6)") {}
  bool prepared() const { return insert_.prepared(); }
  bool add(const StoredPass& pass) {
    insert_.bind(1, pass.uniqueID);
    insert_.bind(2, pass.file);
    insert_.bind(3, pass.kind);
    insert_.bind(4, pass.organizationName);
    insert_.bind(5, pass.description);
    insert_.bind(6, pass.fields);
    return insert_.execute();
  }

 private:
  Statement insert_;
};

// Deletes the rows that `select` (rowid, file) yields, but those of `keptFiles`.
bool deleteRowsNotKept(sqlite3* database, Statement& select, const std::set<std::string, std::less<>>& keptFiles) {
  // Row numbers are collected first and deleted after the query has ended, so the table does not
  // change under a running query. With row 1 from a.json, row 2 from b.json and b.json kept, only
  // row 1 goes.
  std::vector<long long> rows;
  int status;
  while ((status = select.step()) == SQLITE_ROW)
    if (!keptFiles.count(select.text(1))) rows.push_back(select.number(0));
  // Also lets the caller bind the next identifier to the same query.
  select.reset();
  // The loop ends on an error as well as at the last row; without this check a broken read would
  // pass for a complete list.
  if (status != SQLITE_DONE) return false;
  Statement remove(database, "DELETE FROM pass_entries WHERE rowid = ?1");
  if (!remove.prepared()) return false;
  for (long long row : rows) {
    remove.bind(1, row);
    if (!remove.execute()) return false;
  }
  return true;
}

// A read-only connection for searches, which never creates an index; closed when it goes.
class ReadingConnection {
 public:
  explicit ReadingConnection(const std::filesystem::path& path) {
    // A failed open usually still yields a handle, which carries the error message and must be
    // closed. So the handle is kept and the failure noted apart: database() hides it, forErrors()
    // does not.
    if (sqlite3_open_v2(path.c_str(), &database_, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
      sqlite3_busy_timeout(database_, 5000);
    else
      failed_ = true;
  }
  ~ReadingConnection() { sqlite3_close(database_); }
  ReadingConnection(const ReadingConnection&) = delete;
  ReadingConnection& operator=(const ReadingConnection&) = delete;
  sqlite3* database() const { return failed_ ? nullptr : database_; }
  sqlite3* forErrors() const { return database_; }

 private:
  sqlite3* database_ = nullptr;
  bool failed_ = false;
};

}  // namespace

Result<std::unique_ptr<PassIndex>> PassIndex::open(const std::filesystem::path& path) {
  std::error_code ignored;
  // An error here needs no report of its own, because opening the file below then fails and is
  // reported.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ignored);
  sqlite3* database = nullptr;
  // SQLITE_OPEN_NOMUTEX leaves out SQLite's own locking of the connection, so callers must not use
  // one PassIndex from two threads at once; JVPassLibrary holds its lock around each use.
  if (sqlite3_open_v2(path.c_str(), &database, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK) {
    Failure failure = failureOf(database, path);
    sqlite3_close(database);
    return failure;
  }
  // The object owns the connection from here on, so the early returns below close it.
  std::unique_ptr<PassIndex> index(new PassIndex(database, path));
  // Set before the first statement, so that the journal mode change also waits up to two seconds
  // for another connection's lock.
  sqlite3_busy_timeout(database, 2000);
  {
    Statement mode(database, "PRAGMA journal_mode=WAL");
    if (!mode.prepared() || mode.step() != SQLITE_ROW) return failureOf(database, path);
    if (mode.text(0) != "wal")
      return Failure{path.string(), "cannot use write-ahead logging (journal mode \"" + mode.text(0) + "\")"};
  }
  if (!executeText(database, kSchema)) return failureOf(database, path);
  return index;
}

PassIndex::~PassIndex() { sqlite3_close(database_); }

Result<void> PassIndex::run(const std::function<Result<void>()>& changes) {
  // Takes the write lock at once, so a competing writer shows up here, before any change, and not
  // halfway through.
  if (!executeText(database_, "BEGIN IMMEDIATE")) return failureOf(database_, path_);
  Result<void> changed = changes();
  if (changed && executeText(database_, "COMMIT")) return {};
  // The message is read before the rollback, which would overwrite it. A failed commit takes this
  // path too.
  Failure failure = changed ? failureOf(database_, path_) : changed.error();
  executeText(database_, "ROLLBACK");
  return failure;
}

Result<void> PassIndex::replaceAll(const std::vector<StoredPass>& passes,
                                   const std::set<std::string, std::less<>>& keptFiles) {
  return run([&]() -> Result<void> {
    // With nothing to keep, one statement empties the table; otherwise the rows are picked one by
    // one by their file.
    if (keptFiles.empty()) {
      if (!executeText(database_, "DELETE FROM pass_entries")) return failureOf(database_, path_);
    } else {
      Statement everything(database_, "SELECT rowid, file FROM pass_entries");
      if (!everything.prepared() || !deleteRowsNotKept(database_, everything, keptFiles))
        return failureOf(database_, path_);
    }
    PassInserter inserter(database_);
    if (!inserter.prepared()) return failureOf(database_, path_);
    for (const StoredPass& pass : passes)
      if (!inserter.add(pass)) return failureOf(database_, path_);
    return {};
  });
}

Result<void> PassIndex::replaceIdentifiers(const std::vector<std::string>& identifiers,
                                           const std::vector<StoredPass>& passes,
                                           const std::set<std::string, std::less<>>& keptFiles) {
  return run([&]() -> Result<void> {
    Statement rowsOf(database_, "SELECT rowid, file FROM pass_entries WHERE unique_id = ?1");
    PassInserter inserter(database_);
    if (!rowsOf.prepared() || !inserter.prepared()) return failureOf(database_, path_);
    std::map<std::string_view, const StoredPass*> byIdentifier;
    // The map holds views and pointers into passes, which must stay unchanged while it is used. If
    // two passes share an identifier, the first one stays.
    for (const StoredPass& pass : passes) byIdentifier.emplace(pass.uniqueID, &pass);
    std::set<std::string_view> done;
    for (const std::string& identifier : identifiers) {
      // A repeated identifier has had its rows replaced already: for a, b, a the work is done
      // twice, not three times.
      if (!done.insert(identifier).second) continue;
      rowsOf.bind(1, identifier);
      if (!deleteRowsNotKept(database_, rowsOf, keptFiles)) return failureOf(database_, path_);
      // Finding no pass is not an error: the old rows are gone and nothing takes their place.
      auto stored = byIdentifier.find(identifier);
      if (stored != byIdentifier.end() && !inserter.add(*stored->second)) return failureOf(database_, path_);
    }
    return {};
  });
}

Result<std::vector<PassHit>> searchPassIndex(const std::filesystem::path& path, std::string_view words) {
  // Each word becomes an FTS5 string ("..." with its quotes doubled), so that no word is read
  // as query syntax; the strings side by side must all match.
  std::string query;
  // The words gym "gold" become "gym" """gold""": each word gets outer quotes, and its own quotes
  // are doubled. Runs of separators yield no empty words.
  for (std::size_t at = 0; at < words.size();) {
    std::size_t end = words.find_first_of(" \t\n", at);
    if (end == std::string_view::npos) end = words.size();
    if (end > at) {
      if (!query.empty()) query += ' ';
      query += '"';
      for (char c : words.substr(at, end - at)) query += c == '"' ? std::string("\"\"") : std::string(1, c);
      query += '"';
    }
    at = end + 1;
  }
  // Without words there are no hits, and the index file is not even opened, so a missing one is no
  // error here.
  if (query.empty()) return std::vector<PassHit>{};
  ReadingConnection connection(path);
  sqlite3* database = connection.database();
  if (!database) return failureOf(connection.forErrors(), path);
  // Ordering by rank puts the best matches first, and the identifier settles ties, so equal
  // matches come in a steady order.
  Statement search(database,
                   "SELECT unique_id, organization, description FROM pass_entries "
                   "WHERE pass_entries MATCH ?1 ORDER BY rank, unique_id");
  if (!search.prepared()) return failureOf(database, path);
  search.bind(1, query);
  std::vector<PassHit> found;
  int status;
  while ((status = search.step()) == SQLITE_ROW) found.push_back({search.text(0), search.text(1), search.text(2)});
  // An error midway discards the hits found so far, so a partial list is not taken for the full
  // one.
  if (status != SQLITE_DONE) return failureOf(database, path);
  return found;
}

Result<long long> countIndexedPasses(const std::filesystem::path& path) {
  ReadingConnection connection(path);
  sqlite3* database = connection.database();
  // A missing index file is a failure, not a count of 0, because the read-only connection does not
  // create it.
  if (!database) return failureOf(connection.forErrors(), path);
  Statement select(database, "SELECT count(*) FROM pass_entries");
  if (!select.prepared() || select.step() != SQLITE_ROW) return failureOf(database, path);
  return select.number(0);
}

}  // namespace kr::passes
