/*
 * Answers card requests from a fixed table of topics. The three calls share one lookup, cardFor,
 * so whether a request can be satisfied, its priority and the card it gets all follow from the
 * same match. The lookup runs in the caller's thread; making the card or the error and calling the
 * reply are left to the global queue.
 */
#include "cards/KOWCardService.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

#include "cards/KOWCard.h"
#include "runtime/ClassDefinition.h"
#include "runtime/RootMessages.h"
#include "system/GlobalQueue.h"

KRString* const KOWCardServiceErrorDomain = kr::constantString("KOWCardServiceErrorDomain");

namespace {

struct TopicCard {
  std::string_view topic;
  std::string_view title;
  std::string_view text;
};

constexpr TopicCard kCards[] = {
    {"weather", "Weather", "Light rain this afternoon, 14 degrees"},
    {"calendar", "Calendar", "Next event: team meeting at 10:00"},
    {"package", "Package", "Your package arrives today"},
};

std::string lowercase(std::string_view text) {
  std::string lower(text);
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which a
  // plain char may hold for bytes beyond ASCII.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower;
}

// The card for the first topic that the request's query names, or null.
const TopicCard* cardFor(KRObject* request) {
  KRString* query = kr::send(request, sel::query);
  if (!query) return nullptr;
  std::string lower = lowercase(query->view());
  // The table's order decides when a query names several topics: "package weather" gets the
  // weather card. The match is by substring, so "weathering" counts as well.
  for (const TopicCard& card : kCards)
    if (lower.find(card.topic) != std::string::npos) return &card;
  return nullptr;
}

}  // namespace

bool KOWCardService::canSatisfyCardRequest(KRObject* request) { return cardFor(request) != nullptr; }

uint64_t KOWCardService::servicePriorityForRequest(KRObject* request) { return cardFor(request) ? 10 : 0; }

void KOWCardService::requestCard(KRObject* request, kr::CardReply* reply) {
  if (!reply) return;
  const TopicCard* found = cardFor(request);
  kr::Strong<KRString> query = kr::send(request, sel::query);
  kr::Strong<kr::CardReply> heldReply = reply;
  // The closure outlives this call, so it holds the query and the reply strongly. The bare pointer
  // found needs no such care: it is null or points into kCards, which lasts as long as the
  // program.
  kr::queueAsync(kr::globalQueue(kr::kQueuePriorityDefault, 0),
                 kr::makeClosure<void()>([found, query, heldReply] {
                   if (found) {
                     kr::Strong<KOWCard> card = KOWCard::make(found->title, found->text);
                     (*heldReply)(card, nullptr);
                     return;
                   }
                   std::string text = "No card for the query \"" + (query ? query->text() : std::string()) + "\"";
                   kr::Strong<KRError> error = KRError::make(
                       KOWCardServiceErrorDomain, KOWCardServiceErrorNoCard,
                       KRDictionary::make({{KRLocalizedDescriptionKey, KRString::make(text).get()}}).get());
                   (*heldReply)(nullptr, error);
                 }).get());
}

KR_CLASS(KOWCardService, KRObject, kr::conformsTo(KR_PROTOCOL_GETTER(VLQCardServing)),
         kr::instanceMethod<&KOWCardService::canSatisfyCardRequest>(sel::canSatisfyCardRequest_),
         kr::instanceMethod<&KOWCardService::servicePriorityForRequest>(sel::servicePriorityForRequest_),
         kr::instanceMethod<&KOWCardService::requestCard>(sel::requestCard_reply_))
