// PVCreateTimerIntent: the request to start a timer, with its label and its duration in
// seconds (a KRNumber). Its handler comes from the extension that serves timers.
#pragma once

#include "base/KRNumber.h"
#include "base/KRString.h"
#include "intents/PVIntent.h"

KR_MESSAGE(setLabel_, "setLabel:", void(KRObject*));
KR_MESSAGE(label, "label", KRString*());
KR_MESSAGE(setDuration_, "setDuration:", void(KRObject*));
KR_MESSAGE(duration, "duration", KRNumber*());

class KR_EXPORT PVCreateTimerIntent : public PVIntent {
  KR_OBJECT(PVCreateTimerIntent);

 public:
  KRString* label() const { return label_; }
  void setLabel(KRObject* label) { label_ = kr::objectCast<KRString>(label); }
  KRNumber* duration() const { return duration_; }
  void setDuration(KRObject* duration) { duration_ = kr::objectCast<KRNumber>(duration); }

 protected:
  PVCreateTimerIntent() = default;

 private:
  kr::Strong<KRString> label_;
  kr::Strong<KRNumber> duration_;
};
