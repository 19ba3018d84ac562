// The timer library's intent handlers: one for creating an alarm, one for updating an alarm,
// one that enables or disables an alarm, and one that starts a timer.
//
// Each is made with alloc and init for one request and handles its intent just far enough to
// say what it did: its completion gets a success response that says which alarm it created,
// updated, enabled or disabled, or which timer it started. An intent of a kind the handler
// does not serve, or one that lacks what the handler needs (a time, an alarm identifier, a
// positive duration), gets a failure response that says why. Handlers keep no state and may
// be used from any thread; the completion is called once, before handleIntent:completion:
// returns.
#pragma once

#include "intents/PVIntent.h"
#include "runtime/KRObject.h"

class KR_EXPORT HLCreateAlarmIntentHandler : public KRObject {
  KR_OBJECT(HLCreateAlarmIntentHandler);

 public:
  void handleIntent(PVIntent* intent, KRClosure<void(PVIntentResponse*)>* completion);

 protected:
  HLCreateAlarmIntentHandler() = default;
};

class KR_EXPORT HLUpdateAlarmIntentHandler : public KRObject {
  KR_OBJECT(HLUpdateAlarmIntentHandler);

 public:
  void handleIntent(PVIntent* intent, KRClosure<void(PVIntentResponse*)>* completion);

 protected:
  HLUpdateAlarmIntentHandler() = default;
};

class KR_EXPORT HLEnableDisableAlarmIntentHandler : public KRObject {
  KR_OBJECT(HLEnableDisableAlarmIntentHandler);

 public:
  void handleIntent(PVIntent* intent, KRClosure<void(PVIntentResponse*)>* completion);

 protected:
  HLEnableDisableAlarmIntentHandler() = default;
};

class KR_EXPORT HLCreateSingleTimerIntentHandler : public KRObject {
  KR_OBJECT(HLCreateSingleTimerIntentHandler);

 public:
  void handleIntent(PVIntent* intent, KRClosure<void(PVIntentResponse*)>* completion);

 protected:
  HLCreateSingleTimerIntentHandler() = default;
};
