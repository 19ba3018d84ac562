/*
 * Defines the runtime classes of the alarm intents, so that their values can be read and filled in
 * by message. Create and update are separate children of PVIntent, so each lists time and label
 * for itself, while the repeating intent takes them from its parent. Enable and disable add no
 * messages: they share the identifier of their common parent, and the class alone tells a handler
 * which of the two is meant.
 */
#include "timer/HLAlarmIntents.h"

#include "runtime/ClassDefinition.h"

KR_CLASS(HLCreateAlarmIntent, PVIntent, kr::instanceMethod<&HLCreateAlarmIntent::time>(sel::time),
         kr::instanceMethod<&HLCreateAlarmIntent::setTime>(sel::setTime_),
         kr::instanceMethod<&HLCreateAlarmIntent::label>(sel::label),
         kr::instanceMethod<&HLCreateAlarmIntent::setLabel>(sel::setLabel_))
KR_CLASS(HLCreateRepeatingAlarmIntent, HLCreateAlarmIntent,
         kr::instanceMethod<&HLCreateRepeatingAlarmIntent::repeatDays>(sel::repeatDays),
         kr::instanceMethod<&HLCreateRepeatingAlarmIntent::setRepeatDays>(sel::setRepeatDays_))
KR_CLASS(HLUpdateAlarmIntent, PVIntent,
         kr::instanceMethod<&HLUpdateAlarmIntent::alarmIdentifier>(sel::alarmIdentifier),
         kr::instanceMethod<&HLUpdateAlarmIntent::setAlarmIdentifier>(sel::setAlarmIdentifier_),
         kr::instanceMethod<&HLUpdateAlarmIntent::time>(sel::time),
         kr::instanceMethod<&HLUpdateAlarmIntent::setTime>(sel::setTime_),
         kr::instanceMethod<&HLUpdateAlarmIntent::label>(sel::label),
         kr::instanceMethod<&HLUpdateAlarmIntent::setLabel>(sel::setLabel_))
KR_CLASS(HLAlarmSwitchIntent, PVIntent,
         kr::instanceMethod<&HLAlarmSwitchIntent::alarmIdentifier>(sel::alarmIdentifier),
         kr::instanceMethod<&HLAlarmSwitchIntent::setAlarmIdentifier>(sel::setAlarmIdentifier_))
KR_CLASS(HLEnableAlarmIntent, HLAlarmSwitchIntent)
KR_CLASS(HLDisableAlarmIntent, HLAlarmSwitchIntent)
