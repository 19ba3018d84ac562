// PVExtension: the principal class of an intents extension program.
//
// The extension runtime makes one instance and, for each intent that reaches the extension,
// asks it for the object that handles that intent (handlerForIntent:); the host then asks
// that handler to handle the intent (handleIntent:completion:, PVIntent.h). This base answers
// null, no handler, for every intent: a subclass overrides it. The extension point is named
// "intents" in the program's property list and accepts subclasses of PVExtension only. The
// extension runtime calls the principal on the main thread.
#pragma once

#include "intents/PVIntent.h"
#include "runtime/KRObject.h"
#include "runtime/Message.h"

// The object that handles `intent`, autoreleased, or null; the argument may be null.
KR_MESSAGE(handlerForIntent_, "handlerForIntent:", KRObject*(PVIntent*));

class KR_EXPORT PVExtension : public KRObject {
  KR_OBJECT(PVExtension);

 public:
  KRObject* handlerForIntent(PVIntent* intent);

 protected:
  PVExtension() = default;
};

namespace kr {
inline constexpr const char* kIntentsExtensionPoint = "intents";
}
