// HJSettingShowPassword: the assistant's "show password" command, as the assistant heard it.
//
// It carries up to four values, each of which may be absent (null): the app or website name
// as spoken and as recognised, the app's bundle identifier, and whether the user should be
// asked to authenticate (a boolean KRNumber). The assistant sets them with the setters, or
// makes the command from its dictionary form with initWithDictionary:, whose keys are the
// accessor names. The library does not perform the command itself: a voice-assistant plug-in
// subclasses it and implements performWithCompletion:serviceHelper:. A command belongs to the
// thread that made it.
#pragma once

#include "base/KRNumber.h"
#include "base/KRString.h"
#include "runtime/Message.h"
#include "runtime/Strong.h"
#include "voicecommands/HJCommand.h"
#include "voicecommands/YPServiceCommand.h"

class KR_EXPORT HJSettingShowPassword : public HJCommand {
  KR_OBJECT(HJSettingShowPassword);

 public:
  KRString* spokenAppOrWebsiteName() const { return spokenAppOrWebsiteName_; }
  KRString* appOrWebsiteName() const { return appOrWebsiteName_; }
  KRString* appBundleId() const { return appBundleId_; }
  KRNumber* shouldPromptForAuthentication() const { return shouldPromptForAuthentication_; }

  void setSpokenAppOrWebsiteName(KRString* value) { spokenAppOrWebsiteName_ = value; }
  void setAppOrWebsiteName(KRString* value) { appOrWebsiteName_ = value; }
  void setAppBundleId(KRString* value) { appBundleId_ = value; }
  void setShouldPromptForAuthentication(KRNumber* value) { shouldPromptForAuthentication_ = value; }

 protected:
  HJSettingShowPassword() = default;

 private:
  friend struct HJSettingShowPasswordMethods;
  kr::Strong<KRString> spokenAppOrWebsiteName_;
  kr::Strong<KRString> appOrWebsiteName_;
  kr::Strong<KRString> appBundleId_;
  kr::Strong<KRNumber> shouldPromptForAuthentication_;
};

KR_MESSAGE(spokenAppOrWebsiteName, "spokenAppOrWebsiteName", KRString*());
KR_MESSAGE(appOrWebsiteName, "appOrWebsiteName", KRString*());
KR_MESSAGE(appBundleId, "appBundleId", KRString*());
KR_MESSAGE(shouldPromptForAuthentication, "shouldPromptForAuthentication", KRNumber*());
KR_MESSAGE(setSpokenAppOrWebsiteName_, "setSpokenAppOrWebsiteName:", void(KRString*));
KR_MESSAGE(setAppOrWebsiteName_, "setAppOrWebsiteName:", void(KRString*));
KR_MESSAGE(setAppBundleId_, "setAppBundleId:", void(KRString*));
KR_MESSAGE(setShouldPromptForAuthentication_, "setShouldPromptForAuthentication:", void(KRNumber*));
