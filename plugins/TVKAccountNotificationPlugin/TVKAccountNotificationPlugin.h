// TVKAccountNotificationPlugin: an account-store observer that posts the system-wide
// notification TVJNimbraAccountDidChangeOskelNotification whenever an account's person
// identifier after a change differs from the one before it, or only one of the two exists,
// whatever the kind of change.
//
// The store calls it on its own thread; it keeps nothing between calls and touches no shared
// state of its own, so calls on several threads do not interfere.
#pragma once

#include "accounts/WQRAccountNotificationPlugin.h"
#include "runtime/KRObject.h"

class TVKAccountNotificationPlugin : public KRObject {
  KR_OBJECT(TVKAccountNotificationPlugin);

 public:
  void accountDidChange(KRObject* account, WQRAccountChangeType changeType, KRObject* store, KRObject* oldAccount);

 protected:
  TVKAccountNotificationPlugin() = default;
};
