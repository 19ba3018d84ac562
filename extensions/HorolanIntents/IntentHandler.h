// IntentHandler: the principal object of the alarm and timer intents extension. It routes each
// intent by its class to a new handler of the timer library: the four alarm intents (create,
// update, enable, disable) and the platform's create-timer intent; any other intent gets none.
//
// The extension runtime makes and owns the one instance and calls it on the main thread. The
// class keeps no state, and no handler it made: each belongs to the caller.
#pragma once

#include "intents/PVExtension.h"
#include "runtime/KRObject.h"

class IntentHandler : public PVExtension {
  KR_OBJECT(IntentHandler);

 public:
  KRObject* handlerForIntent(PVIntent* intent);

 protected:
  IntentHandler() = default;
};
