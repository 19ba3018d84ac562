// PYNIntentHandler: the principal object of the workflow intents extension. It names itself as
// the handler of every intent, a null intent included, and adopts no intent-handling protocol
// of its own.
//
// The extension runtime makes and owns the one instance and calls it on the main thread; the
// handler it hands out is that instance, valid for as long as the runtime keeps it.
#pragma once

#include "intents/PVExtension.h"
#include "runtime/KRObject.h"

class PYNIntentHandler : public PVExtension {
  KR_OBJECT(PYNIntentHandler);

 public:
  KRObject* handlerForIntent(PVIntent* intent);

 protected:
  PYNIntentHandler() = default;
};
