// IndexRequestHandler: answers the search index's requests to index the stored passes again. It
// indexes nothing itself: each request goes to the shared pass library (all passes, or the
// passes with the given unique identifiers), and the request is acknowledged as soon as the
// pass library reports that it has finished, whether or not it reports an error.
//
// The extension runtime makes and owns the one instance and calls it on the main thread; the
// acknowledgement is given on whichever thread the pass library completes on. The class keeps
// no state: each request's acknowledgement handler lives only in its completion closure.
#pragma once

#include "base/KRArray.h"
#include "runtime/Closure.h"
#include "runtime/KRObject.h"
#include "searchindex/MVIndexExtensionRequestHandler.h"

class IndexRequestHandler : public MVIndexExtensionRequestHandler {
  KR_OBJECT(IndexRequestHandler);

 public:
  void reindexAllSearchableItems(KRObject* searchableIndex, KRClosure<void()>* acknowledgementHandler);
  void reindexSearchableItems(KRObject* searchableIndex, KRArray* identifiers,
                              KRClosure<void()>* acknowledgementHandler);

 protected:
  IndexRequestHandler() = default;
};
