#include "IndexRequestHandler.h"

#include "passes/JVPassLibrary.h"
#include "runtime/ClassDefinition.h"
#include "runtime/Send.h"

namespace {

// The completion of both requests: the error is not looked at; the request is acknowledged.
kr::Strong<KRClosure<void(KRError*)>> acknowledgingCompletion(KRClosure<void()>* acknowledgementHandler) {
  return kr::makeClosure<void(KRError*)>(
      [handler = kr::Strong<KRClosure<void()>>(acknowledgementHandler)](KRError*) { (*handler)(); });
}

}  // namespace

void IndexRequestHandler::reindexAllSearchableItems(KRObject*, KRClosure<void()>* acknowledgementHandler) {
  JVPassLibrary* library = kr::send(JVPassLibrary::classObject(), sel::sharedPassLibrary);
  kr::Strong<KRClosure<void(KRError*)>> completion = acknowledgingCompletion(acknowledgementHandler);
  kr::send(library, sel::lumeskReindexAllPassesWithCompletion_, completion.get());
}

void IndexRequestHandler::reindexSearchableItems(KRObject*, KRArray* identifiers,
                                                 KRClosure<void()>* acknowledgementHandler) {
  JVPassLibrary* library = kr::send(JVPassLibrary::classObject(), sel::sharedPassLibrary);
  kr::Strong<KRClosure<void(KRError*)>> completion = acknowledgingCompletion(acknowledgementHandler);
  kr::send(library, sel::lumeskReindexPassesWithUniqueIDs_completion_, identifiers, completion.get());
}

KR_EXPORTED_CLASS(
    IndexRequestHandler, MVIndexExtensionRequestHandler,
    kr::instanceMethod<&IndexRequestHandler::reindexAllSearchableItems>(
        sel::searchableIndex_reindexAllSearchableItemsWithAcknowledgementHandler_),
    kr::instanceMethod<&IndexRequestHandler::reindexSearchableItems>(
        sel::searchableIndex_reindexSearchableItemsWithIdentifiers_acknowledgementHandler_))
