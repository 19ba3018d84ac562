// HQNotificationContent: what a notification shows, and the dictionary of data it carries.
//
// Immutable once made; its parts are held strongly, and any part may be null. Contents may be
// shared between threads.
#pragma once

#include "base/KRDictionary.h"
#include "base/KRError.h"
#include "base/KRString.h"
#include "runtime/KRObject.h"
#include "runtime/Message.h"
#include "runtime/Strong.h"

// The user-info dictionary is read with sel::userInfo (base/KRError.h), the same message as an error's.
KR_MESSAGE(title, "title", KRString*());
KR_MESSAGE(body, "body", KRString*());

class KR_EXPORT HQNotificationContent : public KRObject {
  KR_OBJECT(HQNotificationContent);

 public:
  static kr::Strong<HQNotificationContent> make(KRString* title, KRString* body, KRDictionary* userInfo);

  KRString* title() const { return title_; }
  KRString* body() const { return body_; }
  KRDictionary* userInfo() const { return userInfo_; }

 protected:
  HQNotificationContent() = default;

 private:
  kr::Strong<KRString> title_;
  kr::Strong<KRString> body_;
  kr::Strong<KRDictionary> userInfo_;
};
