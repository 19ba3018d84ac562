// HQNotificationResponse: what the user did with a notification, named by an action identifier.
//
// Immutable once made; either part may be null. On the extension channel it is the kind
// "notificationResponse": {"$object": "notificationResponse", "notification": <notification>,
// "actionIdentifier": "..."}.
#pragma once

#include "base/KRString.h"
#include "notifications/HQNotification.h"
#include "runtime/KRObject.h"
#include "runtime/Message.h"
#include "runtime/Strong.h"

KR_MESSAGE(notification, "notification", HQNotification*());
KR_MESSAGE(actionIdentifier, "actionIdentifier", KRString*());

class KR_EXPORT HQNotificationResponse : public KRObject {
  KR_OBJECT(HQNotificationResponse);

 public:
  static kr::Strong<HQNotificationResponse> make(HQNotification* notification, KRString* actionIdentifier);

  HQNotification* notification() const { return notification_; }
  KRString* actionIdentifier() const { return actionIdentifier_; }

 protected:
  HQNotificationResponse() = default;

 private:
  kr::Strong<HQNotification> notification_;
  kr::Strong<KRString> actionIdentifier_;
};
