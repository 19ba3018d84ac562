#include "searchindex/MVIndexExtensionRequestHandler.h"

#include <string>

#include "extensions/ExtensionPoint.h"
#include "extensions/RequestMethod.h"
#include "runtime/ClassDefinition.h"

KR_CLASS(MVIndexExtensionRequestHandler, KRObject)

namespace {

// The search index always passes an acknowledgement handler (the last argument), and the
// handlers rely on it: a request that passes null instead is refused before it is sent.
template <class... A>
bool invokeWithHandler(KRImp implementation, KRObject* receiver, const nlohmann::json& arguments,
                       kr::ValueReader& reader, kr::ValueWriter& writer, nlohmann::json& result) {
  constexpr std::size_t last = sizeof...(A) - 1;
  if (arguments.size() == sizeof...(A) && arguments[last].is_null()) {
    reader.enter("[" + std::to_string(last) + "]");
    reader.fail("the acknowledgement handler is required: pass a closure, not null");
    reader.leave();
    return false;
  }
  return kr::detail::RequestInvoker<void, A...>::invoke(implementation, receiver, arguments, reader, writer, result);
}

template <class... A>
kr::RequestMethod requestWithHandler(const kr::Message<void(A...)>& message) {
  kr::RequestMethod method = kr::objectRequest(message);
  method.invoke = &invokeWithHandler<A...>;
  return method;
}

kr::Result<void> acceptsRequestHandler(KRClass* cls) {
  if (cls->isSubclassOfClass(MVIndexExtensionRequestHandler::classObject())) return {};
  return kr::Failure{"", "it does not derive from MVIndexExtensionRequestHandler"};
}

}  // namespace

KR_EXTENSION_REQUESTS(searchIndex,
                      requestWithHandler(sel::searchableIndex_reindexAllSearchableItemsWithAcknowledgementHandler_),
                      requestWithHandler(
                          sel::searchableIndex_reindexSearchableItemsWithIdentifiers_acknowledgementHandler_))

KR_EXTENSION_POINT(searchIndex, {kr::kSearchIndexExtensionPoint, &acceptsRequestHandler, nullptr})
