// kr-account-store: the account store's side of its plug-ins. It loads the observers in its
// plug-ins folder and tells them of a scripted series of account changes, calling
// account:didChangeWithType:inStore:oldAccount: only on the observers that respond to it (the
// protocol's methods are optional), and prints what each call posted to the system-wide notify
// center or asked of the account database's backup activity.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/PrintableText.h"
#include "hosts/accounts/AccountStoreHost.h"
#include "hosts/plugins/HostProgram.h"

namespace {
constexpr std::string_view kHelp =
    "usage: kr-account-store [--plugins FOLDER]\n"
    "Loads the account-store observers and tells them of a scripted series of account changes,\n"
    "printing what each call posted or registered. The plug-ins folder defaults to the staging\n"
    "tree's plugins/account-store.\n";
}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path plugins;
  if (std::optional<int> exitStatus =
          kr::hosts::readPluginsFolder(argc, argv, kHelp, kr::accountstore::kHostName, plugins))
    return *exitStatus;

  kr::accountstore::AccountStoreReport report = kr::accountstore::tellObserversOfScriptedChanges(plugins);
  for (const std::string& line : report.lines) std::printf("%s\n", kr::printable(line).c_str());
  if (report.calls == 0) {
    std::fprintf(stderr, "kr-account-store: no account-store observer could be called\n");
    return 1;
  }
  return 0;
}
