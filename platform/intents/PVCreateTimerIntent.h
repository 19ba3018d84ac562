// PVCreateTimerIntent: the request to start a timer, with its label and its duration in
// seconds (a KRNumber). Its handler comes from the extension that serves timers.
#pragma once

#include "base/KRNumber.h"
#include "base/KRString.h"
#include "intents/PVIntent.h"

KR_MESSAGE(setLabel_, "setLabel:", void(KRString*));
KR_MESSAGE(label, "label", KRString*());
KR_MESSAGE(setDuration_, "setDuration:", void(KRNumber*));
KR_MESSAGE(duration, "duration", KRNumber*());

class KR_EXPORT PVCreateTimerIntent : public PVIntent {
  KR_OBJECT(PVCreateTimerIntent);

 public:
  KRString* label() const { return label_; }
  void setLabel(KRString* label) { label_ = label; }
  KRNumber* duration() const { return duration_; }
  void setDuration(KRNumber* duration) { duration_ = duration; }

 protected:
  PVCreateTimerIntent() = default;

 private:
  kr::Strong<KRString> label_;
  kr::Strong<KRNumber> duration_;
};
