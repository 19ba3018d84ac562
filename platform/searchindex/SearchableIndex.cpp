/*
 * Sends re-index requests to the program and pairs each with its later acknowledgement by a label
 * that travels as the closure argument.
 */
#include "searchindex/SearchableIndex.h"

#include "searchindex/MVIndexExtensionRequestHandler.h"

namespace kr {

// Counts up before use, so the labels run acknowledgement-1, acknowledgement-2 and so on; both
// kinds of request share the count.
std::string SearchableIndex::nextLabel() { return "acknowledgement-" + std::to_string(++requests_); }

nlohmann::json SearchableIndex::description() const { return {{"$object", "searchableIndex"}, {"name", name_}}; }

SearchableIndex::Request SearchableIndex::reindexAllSearchableItems() {
  Request request{nextLabel(), {}};
  request.answer = program_.call(sel::searchableIndex_reindexAllSearchableItemsWithAcknowledgementHandler_.name(),
                                 nlohmann::json::array({description(), ExtensionHost::closureArgument(request.label)}));
  return request;
}

SearchableIndex::Request SearchableIndex::reindexSearchableItems(const nlohmann::json& identifiers) {
  Request request{nextLabel(), {}};
  request.answer =
      program_.call(sel::searchableIndex_reindexSearchableItemsWithIdentifiers_acknowledgementHandler_.name(),
                    nlohmann::json::array({description(), identifiers, ExtensionHost::closureArgument(request.label)}));
  return request;
}

bool SearchableIndex::waitForAcknowledgement(const Request& request) {
  // A request that was not answered with success gives false at once, without spending the host's
  // timeout on a call.
  return request.answer.succeeded() && program_.waitForClosureCall(request.label).has_value();
}

}  // namespace kr
