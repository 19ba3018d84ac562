// The card protocols: a card service answers card requests with cards.
//
// VLQServing refines the root protocol and adds nothing; VLQCardServing refines it with the
// three card calls, all required. A request is any object that adopts VLQCardRequesting (it
// carries a query); a card adopts DQCard (a title and a text). The reply closure receives the
// card, or null and an error, once, on whatever thread the service chooses; the service holds
// it until then. The request and the reply are borrowed for the call.
#pragma once

#include <cstdint>

#include "base/KRError.h"
#include "base/KRString.h"
#include "runtime/Closure.h"
#include "runtime/KRProtocol.h"
#include "runtime/Message.h"

namespace kr {
// Takes the card (an object adopting DQCard, or null) and the error (null with a card).
using CardReply = KRClosure<void(KRObject* card, KRError* error)>;
}  // namespace kr

KR_DECLARE_PROTOCOL(VLQServing);
KR_DECLARE_PROTOCOL(VLQCardServing);
KR_DECLARE_PROTOCOL(VLQCardRequesting);
KR_DECLARE_PROTOCOL(DQCard);

KR_MESSAGE(canSatisfyCardRequest_, "canSatisfyCardRequest:", bool(KRObject* request));
KR_MESSAGE(servicePriorityForRequest_, "servicePriorityForRequest:", uint64_t(KRObject* request));
KR_MESSAGE(requestCard_reply_, "requestCard:reply:", void(KRObject* request, kr::CardReply* reply));

// VLQCardRequesting: what the request asks for.
KR_MESSAGE(query, "query", KRString*());
// DQCard.
KR_MESSAGE(cardTitle, "cardTitle", KRString*());
KR_MESSAGE(cardText, "cardText", KRString*());
