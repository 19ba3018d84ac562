// MVIndexExtensionRequestHandler: the base of the principal class of a search-index extension
// program, the program that the on-device search index starts when its items must be indexed
// again.
//
// The search index (SearchableIndex.h, on the host's side) sends one of two requests: re-index
// everything, or re-index the items with the given identifiers. Each carries the searchable
// index that asks and an acknowledgement handler, a closure that the program calls once the
// request has been dealt with; on the channel that call comes back to the host as it happens.
// The base class implements neither request: a subclass implements what it serves, and a
// request for one that it does not implement is answered as an error, never sent. The
// extension point is named "search-index" in the program's property list.
//
// The extension runtime makes and owns the one instance and calls it on the program's main
// thread; the acknowledgement handler may be called on any thread, at any later time.
#pragma once

#include "base/KRArray.h"
#include "runtime/Closure.h"
#include "runtime/KRObject.h"
#include "runtime/Message.h"

KR_MESSAGE(searchableIndex_reindexAllSearchableItemsWithAcknowledgementHandler_,
           "searchableIndex:reindexAllSearchableItemsWithAcknowledgementHandler:",
           void(KRObject* searchableIndex, KRClosure<void()>* acknowledgementHandler));
KR_MESSAGE(searchableIndex_reindexSearchableItemsWithIdentifiers_acknowledgementHandler_,
           "searchableIndex:reindexSearchableItemsWithIdentifiers:acknowledgementHandler:",
           void(KRObject* searchableIndex, KRArray* identifiers, KRClosure<void()>* acknowledgementHandler));

class KR_EXPORT MVIndexExtensionRequestHandler : public KRObject {
  KR_OBJECT(MVIndexExtensionRequestHandler);

 protected:
  MVIndexExtensionRequestHandler() = default;
};

namespace kr {
inline constexpr const char* kSearchIndexExtensionPoint = "search-index";
}
