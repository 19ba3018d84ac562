/*
 * Registers the document-view extension point and its two requests, which go to the principal
 * class itself rather than to an instance.
 */
#include "documentview/DocumentViewExtension.h"

#include <string>

#include "extensions/ExtensionPoint.h"
#include "extensions/RequestMethod.h"
#include "runtime/Introspection.h"

KR_EXTENSION_REQUESTS(documentView, kr::classRequest(sel::extensionInterface), kr::classRequest(sel::hostInterface))

namespace {

kr::Result<void> acceptsInterfaceProvider(KRClass* cls) {
  for (const kr::MessageName* message : {static_cast<const kr::MessageName*>(&sel::extensionInterface),
                                         static_cast<const kr::MessageName*>(&sel::hostInterface)}) {
    // Class methods are looked up on the metaclass; a search of cls itself would look among its
    // instance methods. The first one missing is named in the failure.
    if (!kr::findMethod(cls->metaclass(), message->selector()))
      return kr::Failure{"", std::string("it has no class method ") + message->name()};
  }
  return {};
}

}  // namespace

KR_EXTENSION_POINT(documentView, {kr::kDocumentViewExtensionPoint, &acceptsInterfaceProvider, nullptr})
