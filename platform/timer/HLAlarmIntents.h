// The timer library's alarm intents: create, update, enable and disable an alarm.
//
// An alarm is named by its identifier (a string); a new or changed alarm has a time of day
// ("07:30") and a label. Like every intent they are made with alloc and init and filled
// through their setters; hosts send them as {"$object": "instance", "class": "HLCreateAlarmIntent", "properties":
// {"time": "07:30", "label": "Wake up"}}. HLCreateRepeatingAlarmIntent, an alarm that repeats
// on the days it names, is a kind of create-alarm intent. Not changed once handed on.
#pragma once

#include "base/KRArray.h"
#include "base/KRString.h"
#include "intents/PVCreateTimerIntent.h"
#include "intents/PVIntent.h"

KR_MESSAGE(alarmIdentifier, "alarmIdentifier", KRString*());
KR_MESSAGE(setAlarmIdentifier_, "setAlarmIdentifier:", void(KRString*));
KR_MESSAGE(time, "time", KRString*());
KR_MESSAGE(setTime_, "setTime:", void(KRString*));
KR_MESSAGE(repeatDays, "repeatDays", KRArray*());
KR_MESSAGE(setRepeatDays_, "setRepeatDays:", void(KRArray*));

class KR_EXPORT HLCreateAlarmIntent : public PVIntent {
  KR_OBJECT(HLCreateAlarmIntent);

 public:
  KRString* time() const { return time_; }
  void setTime(KRString* time) { time_ = time; }
  KRString* label() const { return label_; }
  void setLabel(KRString* label) { label_ = label; }

 protected:
  HLCreateAlarmIntent() = default;

 private:
  kr::Strong<KRString> time_;
  kr::Strong<KRString> label_;
};

class KR_EXPORT HLCreateRepeatingAlarmIntent : public HLCreateAlarmIntent {
  KR_OBJECT(HLCreateRepeatingAlarmIntent);

 public:
  // The days it repeats on, as strings ("Monday").
  KRArray* repeatDays() const { return repeatDays_; }
  void setRepeatDays(KRArray* days) { repeatDays_ = days; }

 protected:
  HLCreateRepeatingAlarmIntent() = default;

 private:
  kr::Strong<KRArray> repeatDays_;
};

class KR_EXPORT HLUpdateAlarmIntent : public PVIntent {
  KR_OBJECT(HLUpdateAlarmIntent);

 public:
  KRString* alarmIdentifier() const { return alarmIdentifier_; }
  void setAlarmIdentifier(KRString* identifier) { alarmIdentifier_ = identifier; }
  KRString* time() const { return time_; }
  void setTime(KRString* time) { time_ = time; }
  KRString* label() const { return label_; }
  void setLabel(KRString* label) { label_ = label; }

 protected:
  HLUpdateAlarmIntent() = default;

 private:
  kr::Strong<KRString> alarmIdentifier_;
  kr::Strong<KRString> time_;
  kr::Strong<KRString> label_;
};

// The common part of the enable and the disable intent: the alarm they name.
class KR_EXPORT HLAlarmSwitchIntent : public PVIntent {
  KR_OBJECT(HLAlarmSwitchIntent);

 public:
  KRString* alarmIdentifier() const { return alarmIdentifier_; }
  void setAlarmIdentifier(KRString* identifier) { alarmIdentifier_ = identifier; }

 protected:
  HLAlarmSwitchIntent() = default;

 private:
  kr::Strong<KRString> alarmIdentifier_;
};

class KR_EXPORT HLEnableAlarmIntent : public HLAlarmSwitchIntent {
  KR_OBJECT(HLEnableAlarmIntent);

 protected:
  HLEnableAlarmIntent() = default;
};

class KR_EXPORT HLDisableAlarmIntent : public HLAlarmSwitchIntent {
  KR_OBJECT(HLDisableAlarmIntent);

 protected:
  HLDisableAlarmIntent() = default;
};
