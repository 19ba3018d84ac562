// WQDatabaseBackupNotificationPlugin: an account-store observer that, after a change of type 1
// or 3, asks the account database's shared backup activity to register itself if it needs to.
// Other change types do nothing. The activity, not the observer, decides whether a
// registration is needed.
//
// The store calls it on its own thread; it keeps nothing between calls.
#pragma once

#include "accounts/WQRAccountNotificationPlugin.h"
#include "runtime/KRObject.h"

class WQDatabaseBackupNotificationPlugin : public KRObject {
  KR_OBJECT(WQDatabaseBackupNotificationPlugin);

 public:
  void accountDidChange(KRObject* account, WQRAccountChangeType changeType, KRObject* store, KRObject* oldAccount);

 protected:
  WQDatabaseBackupNotificationPlugin() = default;
};
