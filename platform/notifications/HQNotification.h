// HQNotification: a notification as it is delivered, with the request that asked for it.
//
//   auto content = HQNotificationContent::make(title, body, userInfo);
//   auto notification = HQNotification::make(HQNotificationRequest::make(KR_STR("id"), content));
//   KRDictionary* info = kr::send(kr::send(kr::send(notification, sel::request), sel::content), sel::userInfo);
//
// Immutable once made; the request may be null. Notifications may be shared between threads.
// On the extension channel a notification is the kind "notification":
//   {"$object": "notification", "request": {"identifier": "...", "content":
//       {"title": "...", "body": "...", "userInfo": {...}}}}
// where every member may be left out or null.
#pragma once

#include "notifications/HQNotificationRequest.h"
#include "runtime/KRObject.h"
#include "runtime/Message.h"
#include "runtime/Strong.h"

KR_MESSAGE(request, "request", HQNotificationRequest*());

class KR_EXPORT HQNotification : public KRObject {
  KR_OBJECT(HQNotification);

 public:
  static kr::Strong<HQNotification> make(HQNotificationRequest* request);

  HQNotificationRequest* request() const { return request_; }

 protected:
  HQNotification() = default;

 private:
  kr::Strong<HQNotificationRequest> request_;
};
