#include "intents/PVExtension.h"

#include <string>

#include "extensions/ExtensionPoint.h"
#include "extensions/RequestMethod.h"
#include "runtime/ClassDefinition.h"

KRObject* PVExtension::handlerForIntent(PVIntent*) { return nullptr; }

KR_CLASS(PVExtension, KRObject, kr::instanceMethod<&PVExtension::handlerForIntent>(sel::handlerForIntent_))

// The host asks the principal for a handler, then asks that handler (an object the principal
// handed out, or the principal itself) to handle the intent.
KR_EXTENSION_REQUESTS(intents, kr::objectRequest(sel::handlerForIntent_),
                      kr::objectRequest(sel::handleIntent_completion_))

namespace {

kr::Result<void> acceptsIntentsExtension(KRClass* cls) {
  if (cls->isSubclassOfClass(PVExtension::classObject())) return {};
  return kr::Failure{"", "it does not derive from PVExtension"};
}

}  // namespace

KR_EXTENSION_POINT(intents, {kr::kIntentsExtensionPoint, &acceptsIntentsExtension, nullptr})
