// HQNotificationRequest: a request to show a notification, with its identifier and content.
//
// Immutable once made; either part may be null. Requests may be shared between threads.
#pragma once

#include "base/KRString.h"
#include "notifications/HQNotificationContent.h"
#include "runtime/KRObject.h"
#include "runtime/Message.h"
#include "runtime/Strong.h"

KR_MESSAGE(identifier, "identifier", KRString*());
KR_MESSAGE(content, "content", HQNotificationContent*());

class KR_EXPORT HQNotificationRequest : public KRObject {
  KR_OBJECT(HQNotificationRequest);

 public:
  static kr::Strong<HQNotificationRequest> make(KRString* identifier, HQNotificationContent* content);

  KRString* identifier() const { return identifier_; }
  HQNotificationContent* content() const { return content_; }

 protected:
  HQNotificationRequest() = default;

 private:
  kr::Strong<KRString> identifier_;
  kr::Strong<HQNotificationContent> content_;
};
