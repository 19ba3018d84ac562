/*
 * Registers the timer intent as a subclass of PVIntent and binds its label and duration messages
 * to their accessors.
 */
#include "intents/PVCreateTimerIntent.h"

#include "runtime/ClassDefinition.h"

KR_CLASS(PVCreateTimerIntent, PVIntent, kr::instanceMethod<&PVCreateTimerIntent::label>(sel::label),
         kr::instanceMethod<&PVCreateTimerIntent::setLabel>(sel::setLabel_),
         kr::instanceMethod<&PVCreateTimerIntent::duration>(sel::duration),
         kr::instanceMethod<&PVCreateTimerIntent::setDuration>(sel::setDuration_))
