// ShowPasswordAssistant: performs the voice assistant's "show password" command by opening the
// saved-password list, narrowed to the app or website the user named.
//
// The host makes the command (the values come from HJSettingShowPassword) and calls
// performWithCompletion:serviceHelper: on its own thread; the completion runs once, on that
// thread, before the call returns, with the dictionary form of the result command. The object
// keeps nothing between calls.
#pragma once

#include "base/KRURL.h"
#include "runtime/Message.h"
#include "voicecommands/HJSettingShowPassword.h"

class ShowPasswordAssistant : public HJSettingShowPassword {
  KR_OBJECT(ShowPasswordAssistant);

 public:
  void performWithCompletion(kr::ServiceCompletion* completion, KRObject* serviceHelper);
  // The result command of opening `url`, autoreleased.
  KRObject* openPasswordManagerURL(KRURL* url, KRObject* serviceHelper);

 protected:
  ShowPasswordAssistant() = default;
};

// Sent to the command itself by name, so that a subclass's override answers.
KR_MESSAGE(_openPasswordManagerURL_serviceHelper_, "_openPasswordManagerURL:serviceHelper:",
           KRObject*(KRURL* url, KRObject* serviceHelper));
