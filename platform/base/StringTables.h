// The string tables of one bundle, read on first use and kept: resources/<language>/<table>.json,
// each a JSON object whose values are strings. Private to KRBundle.
//
// Threads: lookups may come from any thread at once. Tables are read without the lock and
// published under it; when two threads read the same table first, one result is kept.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "runtime/Export.h"
#include "runtime/Strong.h"
#include "support/ThreadSafety.h"
#include "support/Result.h"

class KRString;

namespace kr {

class KR_HIDDEN StringTables {
 public:
  // `bundlePath` is the canonical bundle folder; it names the bundle in problem reports.
  // Defined here: every bundle opened makes one, and most never read a table.
  explicit StringTables(std::string bundlePath) : bundlePath_(std::move(bundlePath)) {}

  // The text for `key` in the table, or null when the table or the key is missing. A table that
  // is there but cannot be used reads as empty; why goes to the diagnostics sink, once.
  // `language` and `table` must already be safe resource names.
  KRString* find(std::string_view language, std::string_view table, std::string_view key);

 private:
  struct Table {
    std::unordered_map<std::string, Strong<KRString>> strings;
    std::optional<Failure> problem;  // why the table reads as empty
    mutable std::atomic<bool> reported{false};
  };
  std::shared_ptr<const Table> read(std::string_view language, std::string_view table) const;

  const std::string bundlePath_;
  kr::Mutex lock_;
  std::map<std::pair<std::string, std::string>, std::shared_ptr<const Table>> tables_ KR_GUARDED_BY(lock_);
};

}  // namespace kr
