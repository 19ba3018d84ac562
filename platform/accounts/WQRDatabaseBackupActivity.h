// WQRDatabaseBackupActivity: the account database's backup activity, shared by the process.
//
// registerActivityIfNeeded decides itself whether a registration is needed: the first request
// registers the activity with the system's scheduler, and later requests find it registered and
// do nothing more, until the scheduler has run it (activityDidRun), after which the next request
// registers it again. Each request writes one log line that says what it did. Every method may
// be called from any thread; the activity's state is behind its own lock.
//
//   kr::send(WQRDatabaseBackupActivity::classObject(), sel::sharedActivity) ... registerActivityIfNeeded
#pragma once

#include <cstdint>

#include "runtime/KRObject.h"
#include "runtime/Message.h"
#include "support/ThreadSafety.h"

class KR_EXPORT WQRDatabaseBackupActivity : public KRObject {
  KR_OBJECT(WQRDatabaseBackupActivity);

 public:
  // The process's one activity, alive for the life of the process.
  static WQRDatabaseBackupActivity* sharedActivity(KRClass* self);
  void registerActivityIfNeeded();

  // The scheduler ran the backup: the next request registers the activity again.
  void activityDidRun();
  // What the activity has been asked and done, for hosts and tests.
  struct Counts {
    uint64_t requests = 0;
    uint64_t registrations = 0;
  };
  Counts counts();
  bool isRegistered();

 protected:
  WQRDatabaseBackupActivity() = default;

 private:
  kr::Mutex lock_;
  bool registered_ KR_GUARDED_BY(lock_) = false;
  Counts counts_ KR_GUARDED_BY(lock_);
};

KR_MESSAGE(sharedActivity, "sharedActivity", WQRDatabaseBackupActivity*());
KR_MESSAGE(registerActivityIfNeeded, "registerActivityIfNeeded", void());
