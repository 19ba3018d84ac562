// The account store and its two observers: the store loads them from the staging tree and tells
// them of a scripted series of account changes.
#include <string>

#include "hosts/accounts/AccountStoreHost.h"
#include "hosts/plugins/PluginHost.h"
#include "hosts/tour/TourSection.h"

namespace {

// Runs the account store's scripted changes against the staged observers and retells the report
// line by line. The work is done in one call to tellObserversOfScriptedChanges; what follows only
// reads its text lines and its call count. Failures are drawn from both, so the wording of the
// report lines matters here.
void accountStoreTour(kr::tour::Context& tour) {
  std::filesystem::path folder = kr::hosts::pluginsFolder(tour.staging(), kr::accountstore::kHostName);
  tour.say("The account store loads its observers in " + folder.string() + ".");
  tour.say("After each account change it calls account:didChangeWithType:inStore:oldAccount: on every");
  tour.say("observer that answers it. The online-account observer posts a system-wide notification when");
  tour.say("the person behind the account changed; the backup observer asks the account database's backup");
  tour.say("activity to register, for the change types 1 and 3 only, and the activity decides whether it must:");
  kr::accountstore::AccountStoreReport report = kr::accountstore::tellObserversOfScriptedChanges(folder);
  int posts = 0;
  for (const std::string& line : report.lines) {
    // The prefix "Refused bundle " is 15 characters long, so substr(15) leaves just the rest of
    // the line. If the wording changes, the length must change with it.
    if (line.starts_with("Refused bundle ")) tour.fail("a staged bundle was refused: " + line.substr(15));
    if (line.find(": posted ") != std::string::npos) ++posts;
    tour.say("  " + line);
  }
  tour.say("The notification goes to the D-Bus session bus as the signal com.quorvane.NotifyCenter.Notification");
  tour.say("(watch it with `busctl --user monitor` or `dbus-monitor`); without a bus it reaches this process only.");
  if (report.calls == 0) tour.fail("no account-store observer was called");
  // Separate from the check on calls: observers may have been called and yet no line holds ":
  // posted ".
  if (posts == 0) tour.fail("no change of a person identifier was posted");
}

}  // namespace

KR_TOUR_SECTION(18, "Account store: the online-account and backup observers", accountStoreTour);
