/*
 * Supplies the base class of diagnostics extensions, whose two methods answer the empty array
 * until a subclass overrides them, and registers the extension point with those methods as its
 * requests. The point's check turns away classes outside that base, so an accepted class has a
 * method for both requests.
 */
#include "diagnostics/GXExtensionProvider.h"

#include <string>

#include "extensions/ExtensionPoint.h"
#include "extensions/RequestMethod.h"
#include "runtime/ClassDefinition.h"

namespace {

KRArray* noAttachments(GXExtensionProvider*) { return kr::emptyArray(); }
KRArray* noAttachmentsForParameters(GXExtensionProvider*, KRObject*) { return kr::emptyArray(); }

kr::Result<void> acceptsProvider(KRClass* cls) {
  if (cls->isSubclassOfClass(GXExtensionProvider::classObject())) return {};
  return kr::Failure{"", "it does not derive from GXExtensionProvider"};
}

}  // namespace

KR_CLASS(GXExtensionProvider, KRObject, kr::instanceMethod<&noAttachments>(sel::attachmentList),
         kr::instanceMethod<&noAttachmentsForParameters>(sel::attachmentsForParameters_))

KR_EXTENSION_REQUESTS(diagnostics, kr::objectRequest(sel::attachmentList),
                      kr::objectRequest(sel::attachmentsForParameters_))

KR_EXTENSION_POINT(diagnostics, {kr::kDiagnosticsExtensionPoint, &acceptsProvider, nullptr})
