// KOWCardService: the platform's suggestion card service. It knows cards for a few topics
// (weather, calendar, package) and can satisfy a request whose query names one of them, letter
// case aside; such a request has priority 10, any other 0.
//
// requestCard:reply: never replies inside the call: the reply runs later, once, on the default
// global queue, with the card, or with null and an error of KOWCardServiceErrorDomain when the
// service has no card for the query. The service keeps no state between calls and may be used
// from any thread.
#pragma once

#include <cstdint>

#include "cards/VLQCardServing.h"
#include "runtime/KRObject.h"

class KR_EXPORT KOWCardService : public KRObject {
  KR_OBJECT(KOWCardService);

 public:
  bool canSatisfyCardRequest(KRObject* request);
  uint64_t servicePriorityForRequest(KRObject* request);
  void requestCard(KRObject* request, kr::CardReply* reply);

 protected:
  KOWCardService() = default;
};

// The error domain of a request that the service has no card for (code 1).
KR_EXPORT extern KRString* const KOWCardServiceErrorDomain;
inline constexpr int64_t KOWCardServiceErrorNoCard = 1;
