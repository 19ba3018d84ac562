/*
 * Makes a request object that holds its own string of the query, and registers the class so that
 * services can read the query by message.
 */
#include "cards/KOWCardRequest.h"

#include "runtime/ClassDefinition.h"
#include "runtime/RootMessages.h"

kr::Strong<KOWCardRequest> KOWCardRequest::make(std::string_view query) {
  kr::Strong<KOWCardRequest> request = kr::create<KOWCardRequest>();
  request->query_ = KRString::make(query);
  return request;
}

KR_CLASS(KOWCardRequest, KRObject, kr::conformsTo(KR_PROTOCOL_GETTER(VLQCardRequesting)),
         kr::instanceMethod<&KOWCardRequest::query>(sel::query))
