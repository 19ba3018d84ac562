// The account store's side of its plug-ins: loads the observers of its plug-ins folder and tells
// them of a scripted series of account changes (person identifier unchanged, added, changed,
// removed; change types 0 to 4 and -1), calling account:didChangeWithType:inStore:oldAccount:
// only on the observers that respond to it, and says what each call posted to the system-wide
// notify center or asked of the account database's backup activity.
//
//   kr::accountstore::AccountStoreReport report = kr::accountstore::tellObserversOfScriptedChanges(folder);
//   for (const std::string& line : report.lines) print(kr::printable(line));
//
// The lines are raw: names come from outside and are escaped where they are printed. Call it from
// one thread at a time.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Export.h"

namespace kr::accountstore {

inline constexpr std::string_view kHostName = "account-store";

struct AccountStoreReport {
  std::vector<std::string> lines;
  int calls = 0;  // observer calls made
};

KR_EXPORT AccountStoreReport tellObserversOfScriptedChanges(const std::filesystem::path& plugins);

}  // namespace kr::accountstore
