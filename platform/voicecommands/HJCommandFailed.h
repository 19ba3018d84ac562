// HJCommandFailed: the result command that tells the assistant a request failed, and why.
//
// Its dictionary form is {"class": "HJCommandFailed", "reason": <the reason text>}; a failed
// command made without a reason has no "reason" entry.
#pragma once

#include "base/KRString.h"
#include "runtime/Message.h"
#include "runtime/Strong.h"
#include "voicecommands/HJCommand.h"

class KR_EXPORT HJCommandFailed : public HJCommand {
  KR_OBJECT(HJCommandFailed);

 public:
  KRString* reason() const { return reason_; }
  KRDictionary* dictionary();

 protected:
  HJCommandFailed() = default;

 private:
  friend struct HJCommandFailedMaker;
  kr::Strong<KRString> reason_;
};

// A new failed command with `reason` (may be null), autoreleased.
KR_MESSAGE(commandFailedWithReason_, "commandFailedWithReason:", HJCommandFailed*(KRString* reason));
KR_MESSAGE(reason, "reason", KRString*());
