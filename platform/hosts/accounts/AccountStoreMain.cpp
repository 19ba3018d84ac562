// kr-account-store: the account store's side of its plug-ins. It loads the observers in its
// plug-ins folder and tells them of a scripted series of account changes, calling
// account:didChangeWithType:inStore:oldAccount: only on the observers that respond to it (the
// protocol's methods are optional), and prints what each call posted to the system-wide notify
// center or asked of the account database's backup activity.
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "accountextension/WQAccountPersonID.h"
#include "accounts/WQAccount.h"
#include "accounts/WQRAccountNotificationPlugin.h"
#include "accounts/WQRAccountStore.h"
#include "accounts/WQRDatabaseBackupActivity.h"
#include "base/CommandLine.h"
#include "base/PrintableText.h"
#include "hosts/plugins/HostProgram.h"
#include "notifycenter/ZBNotificationCenter.h"
#include "runtime/Autorelease.h"
#include "runtime/RootMessages.h"

namespace {

constexpr std::string_view kHelp =
    "usage: kr-account-store [--plugins FOLDER]\n"
    "Loads the account-store observers and tells them of a scripted series of account changes,\n"
    "printing what each call posted or registered. The plug-ins folder defaults to the staging\n"
    "tree's plugins/account-store.\n";

// One scripted change: the account before and after it (absent: null), by person identifier.
struct ScriptedChange {
  const char* what;
  WQRAccountChangeType changeType;
  bool hasAccount;
  std::optional<std::string> personID;
  bool hasOldAccount;
  std::optional<std::string> oldPersonID;
};

const ScriptedChange kChanges[] = {
    {"person identifier unchanged", 0, true, "P-100", true, "P-100"},
    {"account added", 1, true, "P-100", false, std::nullopt},
    {"person identifier changed", 2, true, "P-200", true, "P-100"},
    {"account removed", 3, false, std::nullopt, true, "P-200"},
    {"neither version has a person identifier", 4, true, std::nullopt, true, std::nullopt},
    {"person identifier changed", -1, true, "P-300", true, "P-200"},
};

kr::Strong<WQAccount> accountWith(bool present, const std::optional<std::string>& personID) {
  if (!present) return nullptr;
  kr::Strong<WQAccount> account = WQAccount::make("A-1", "com.quorvane.account.online");
  if (personID) account->setAccountProperty(KRString::make(*personID), kWQAccountPersonIDProperty);
  return account;
}

std::string describeVersion(bool present, const std::optional<std::string>& personID) {
  if (!present) return "no account";
  return personID ? "person " + *personID : "no person identifier";
}

// What this process posted to the notify center during a call, from the posting thread.
struct Posts {
  std::mutex lock;
  std::vector<std::string> names;
};

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path plugins = kr::hosts::pluginsFolder(kr::hosts::stagingRootOfProgram(argv[0]), "account-store");
  const kr::CommandLineOption options[] = {{"--plugins", "FOLDER", kr::takeExistingFolder("--plugins", plugins)}};
  if (std::optional<int> exitStatus = kr::readCommandLine(argc, argv, options, kHelp)) return *exitStatus;

  kr::AutoreleaseScope scope;
  kr::hosts::PluginHost host({.baseClass = nullptr, .protocol = KR_PROTOCOL_OBJECT(WQRAccountNotificationPlugin)});
  host.loadBundles(plugins);
  kr::hosts::printLoadReport(host, stdout);

  struct Observer {
    std::string name;
    kr::Strong<KRObject> object;
  };
  std::vector<Observer> observers;
  for (const kr::hosts::LoadedPlugin& plugin : host.loadedPlugins()) {
    kr::hosts::PrincipalObject made = kr::hosts::makePrincipalObject(plugin.principalClass);
    if (!made.object) {
      std::printf("Could not make a %s: %s\n", plugin.principalClass->name(), kr::printable(made.error).c_str());
      continue;
    }
    const kr::MessageName* methods[] = {&sel::canSaveAccount_inStore_, &sel::canRemoveAccount_inStore_,
                                        &sel::account_willChangeWithType_inStore_oldAccount_,
                                        &sel::account_didChangeWithType_inStore_oldAccount_,
                                        &sel::account_willPerformActionsForDataclasses_,
                                        &sel::account_didPerformActionsForDataclasses_};
    std::string answered;
    for (const kr::MessageName* method : methods)
      if (kr::send(made.object, sel::respondsToSelector_, method->selector()))
        answered += std::string(answered.empty() ? "" : ", ") + method->name();
    std::printf("Made a %s; it answers %s\n", plugin.principalClass->name(), answered.empty() ? "none of the protocol's methods" : answered.c_str());
    observers.push_back({plugin.principalClass->name(), made.object});
  }

  Posts posts;
  ZBNotificationCenter* center = ZBNotificationCenterGetOskelNotifyCenter();
  uint64_t token = kr::addNotifyObserver(center, nullptr, [&posts](const kr::PostedNotification& notification) {
    if (notification.fromAnotherProcess) return;
    std::lock_guard<std::mutex> guard(posts.lock);
    posts.names.push_back(kr::printable(notification.name->text()));
  });
  WQRDatabaseBackupActivity* activity = kr::send(WQRDatabaseBackupActivity::classObject(), sel::sharedActivity);
  kr::Strong<WQRAccountStore> store = WQRAccountStore::make("local accounts");

  int calls = 0;
  int number = 0;
  for (const ScriptedChange& change : kChanges) {
    ++number;
    kr::AutoreleaseScope changeScope;
    kr::Strong<WQAccount> account = accountWith(change.hasAccount, change.personID);
    kr::Strong<WQAccount> oldAccount = accountWith(change.hasOldAccount, change.oldPersonID);
    std::printf("Change %d, type %d, %s (before: %s; after: %s)\n", number, change.changeType, change.what,
                describeVersion(change.hasOldAccount, change.oldPersonID).c_str(),
                describeVersion(change.hasAccount, change.personID).c_str());
    for (const Observer& observer : observers) {
      if (!kr::send(observer.object, sel::respondsToSelector_,
                    sel::account_didChangeWithType_inStore_oldAccount_.selector())) {
        std::printf("  %s: not called, it does not answer account:didChangeWithType:inStore:oldAccount:\n",
                    observer.name.c_str());
        continue;
      }
      {
        std::lock_guard<std::mutex> guard(posts.lock);
        posts.names.clear();
      }
      WQRDatabaseBackupActivity::Counts before = activity->counts();
      kr::send(observer.object, sel::account_didChangeWithType_inStore_oldAccount_, account.get(), change.changeType,
               store.get(), oldAccount.get());
      ++calls;
      WQRDatabaseBackupActivity::Counts after = activity->counts();
      std::string did;
      {
        std::lock_guard<std::mutex> guard(posts.lock);
        for (const std::string& name : posts.names) did += (did.empty() ? "posted " : ", posted ") + name;
      }
      if (after.requests > before.requests) {
        if (!did.empty()) did += "; ";
        did += after.registrations > before.registrations
                   ? "asked the backup activity to register: it registered"
                   : "asked the backup activity to register: it was registered already";
      }
      std::printf("  %s: %s\n", observer.name.c_str(), did.empty() ? "did nothing" : did.c_str());
    }
  }
  kr::removeNotifyObserver(center, token);
  std::printf("The notify center %s\n", kr::notifyCenterReachesBus(center)
                                            ? "broadcast each post on the D-Bus session bus"
                                            : "reached no bus: posts went to this process's observers only");
  if (calls == 0) {
    std::fprintf(stderr, "%s: no account-store observer could be called\n", argv[0]);
    return 1;
  }
  return 0;
}
