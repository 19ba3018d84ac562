#include "hosts/accounts/AccountStoreHost.h"

#include <optional>
#include <string>
#include <vector>

#include "accountextension/WQAccountPersonID.h"
#include "accounts/WQAccount.h"
#include "accounts/WQRAccountNotificationPlugin.h"
#include "accounts/WQRAccountStore.h"
#include "accounts/WQRDatabaseBackupActivity.h"
#include "hosts/plugins/PluginHost.h"
#include "notifycenter/ZBNotificationCenter.h"
#include "runtime/Autorelease.h"
#include "runtime/RootMessages.h"
#include "support/ThreadSafety.h"

namespace kr::accountstore {

namespace {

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
  if (personID) account->setAccountProperty(KRString::make(*personID).get(), kWQAccountPersonIDProperty);
  return account;
}

std::string describeVersion(bool present, const std::optional<std::string>& personID) {
  if (!present) return "no account";
  return personID ? "person " + *personID : "no person identifier";
}

// What this process posted to the notify center during a call, from the posting thread.
struct Posts {
  kr::Mutex lock;
  std::vector<std::string> names KR_GUARDED_BY(lock);
};

}  // namespace

AccountStoreReport tellObserversOfScriptedChanges(const std::filesystem::path& plugins) {
  AccountStoreReport report;
  std::vector<std::string>& lines = report.lines;
  kr::AutoreleaseScope scope;
  kr::hosts::PluginHost host({.baseClass = nullptr, .protocol = KR_PROTOCOL_OBJECT(WQRAccountNotificationPlugin)});
  host.loadBundles(plugins);
  for (const kr::hosts::RefusedBundle& refused : host.refusedBundles()) lines.push_back("Refused bundle " + refused.reason);
  for (const kr::hosts::LoadedPlugin& plugin : host.loadedPlugins())
    lines.push_back("Loaded " + plugin.bundle->path() + ": principal class " + plugin.principalClass->name());

  struct Observer {
    std::string name;
    kr::Strong<KRObject> object;
  };
  std::vector<Observer> observers;
  for (const kr::hosts::LoadedPlugin& plugin : host.loadedPlugins()) {
    kr::Result<kr::Strong<KRObject>> made = kr::hosts::makePrincipalObject(plugin.principalClass);
    if (!made) {
      lines.push_back(std::string("Could not make a ") + plugin.principalClass->name() + ": " + made.error().message());
      continue;
    }
    const kr::MessageName* methods[] = {&sel::canSaveAccount_inStore_, &sel::canRemoveAccount_inStore_,
                                        &sel::account_willChangeWithType_inStore_oldAccount_,
                                        &sel::account_didChangeWithType_inStore_oldAccount_,
                                        &sel::account_willPerformActionsForDataclasses_,
                                        &sel::account_didPerformActionsForDataclasses_};
    std::string answered;
    for (const kr::MessageName* method : methods)
      if (kr::send((*made), sel::respondsToSelector_, method->selector()))
        answered += std::string(answered.empty() ? "" : ", ") + method->name();
    lines.push_back(std::string("Made a ") + plugin.principalClass->name() + "; it answers " +
                    (answered.empty() ? std::string("none of the protocol's methods") : answered));
    observers.push_back({plugin.principalClass->name(), (*made)});
  }

  Posts posts;
  ZBNotificationCenter* center = ZBNotificationCenterGetOskelNotifyCenter();
  uint64_t token = kr::addNotifyObserver(center, nullptr, [&posts](const kr::PostedNotification& notification) {
    if (notification.fromAnotherProcess) return;
    kr::MutexLock guard(posts.lock);
    posts.names.push_back(notification.name->text());
  });
  WQRDatabaseBackupActivity* activity = kr::send(WQRDatabaseBackupActivity::classObject(), sel::sharedActivity);
  kr::Strong<WQRAccountStore> store = WQRAccountStore::make("local accounts");

  int number = 0;
  for (const ScriptedChange& change : kChanges) {
    ++number;
    kr::AutoreleaseScope changeScope;
    kr::Strong<WQAccount> account = accountWith(change.hasAccount, change.personID);
    kr::Strong<WQAccount> oldAccount = accountWith(change.hasOldAccount, change.oldPersonID);
    lines.push_back("Change " + std::to_string(number) + ", type " + std::to_string(change.changeType) + ", " +
                    change.what + " (before: " + describeVersion(change.hasOldAccount, change.oldPersonID) +
                    "; after: " + describeVersion(change.hasAccount, change.personID) + ")");
    for (const Observer& observer : observers) {
      if (!kr::send(observer.object, sel::respondsToSelector_,
                    sel::account_didChangeWithType_inStore_oldAccount_.selector())) {
        lines.push_back("  " + observer.name + ": not called, it does not answer account:didChangeWithType:inStore:oldAccount:");
        continue;
      }
      {
        kr::MutexLock guard(posts.lock);
        posts.names.clear();
      }
      WQRDatabaseBackupActivity::Counts before = activity->counts();
      kr::send(observer.object, sel::account_didChangeWithType_inStore_oldAccount_, account.get(), change.changeType,
               store.get(), oldAccount.get());
      ++report.calls;
      WQRDatabaseBackupActivity::Counts after = activity->counts();
      std::string did;
      {
        kr::MutexLock guard(posts.lock);
        for (const std::string& name : posts.names) did += (did.empty() ? "posted " : ", posted ") + name;
      }
      if (after.requests > before.requests) {
        if (!did.empty()) did += "; ";
        did += after.registrations > before.registrations
                   ? "asked the backup activity to register: it registered"
                   : "asked the backup activity to register: it was registered already";
      }
      lines.push_back("  " + observer.name + ": " + (did.empty() ? std::string("did nothing") : did));
    }
  }
  kr::removeNotifyObserver(center, token);
  lines.push_back(std::string("The notify center ") +
                  (kr::notifyCenterReachesBus(center) ? "broadcast each post on the D-Bus session bus"
                                                      : "reached no bus: posts went to this process's observers only"));
  return report;
}

}  // namespace kr::accountstore
