#include "accounts/WQRDatabaseBackupActivity.h"

#include "runtime/ClassDefinition.h"
#include "runtime/Once.h"
#include "runtime/RootMessages.h"
#include "system/Log.h"

namespace {
KRLog* backupLog() {
  static KRLog* const log = kr::immortal(kr::logCreate("com.quorvane.accounts", "backup"));
  return log;
}
}  // namespace

WQRDatabaseBackupActivity* WQRDatabaseBackupActivity::sharedActivity(KRClass*) {
  static WQRDatabaseBackupActivity* const shared = kr::immortal(kr::create<WQRDatabaseBackupActivity>());
  return shared;
}

void WQRDatabaseBackupActivity::registerActivityIfNeeded() {
  bool registeredNow = false;
  uint64_t registrations = 0;
  {
    kr::MutexLock guard(lock_);
    ++counts_.requests;
    if (!registered_) {
      registered_ = true;
      registeredNow = true;
      ++counts_.registrations;
    }
    registrations = counts_.registrations;
  }
  if (!kr::logEnabled(backupLog(), kr::LogLevel::Default)) return;
  if (registeredNow)
    kr::logWrite(backupLog(), kr::LogLevel::Default, "Registered the account database backup activity (registration %llu)",
                 static_cast<unsigned long long>(registrations));
  else
    kr::logWrite(backupLog(), kr::LogLevel::Default,
                 "The account database backup activity is already registered; nothing to do");
}

void WQRDatabaseBackupActivity::activityDidRun() {
  kr::MutexLock guard(lock_);
  registered_ = false;
}

WQRDatabaseBackupActivity::Counts WQRDatabaseBackupActivity::counts() {
  kr::MutexLock guard(lock_);
  return counts_;
}

bool WQRDatabaseBackupActivity::isRegistered() {
  kr::MutexLock guard(lock_);
  return registered_;
}

KR_CLASS(WQRDatabaseBackupActivity, KRObject,
         kr::classMethod<&WQRDatabaseBackupActivity::sharedActivity>(sel::sharedActivity),
         kr::instanceMethod<&WQRDatabaseBackupActivity::registerActivityIfNeeded>(sel::registerActivityIfNeeded))
