#include "PYNIntentHandler.h"

#include "runtime/ClassDefinition.h"

// The receiver, unretained and not autoreleased: the runtime's own hold keeps it valid.
KRObject* PYNIntentHandler::handlerForIntent(PVIntent*) { return this; }

KR_EXPORTED_CLASS(PYNIntentHandler, PVExtension,
                  kr::instanceMethod<&PYNIntentHandler::handlerForIntent>(sel::handlerForIntent_))
