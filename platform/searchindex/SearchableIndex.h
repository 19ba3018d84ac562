// kr::SearchableIndex: the on-device search index's side of a search-index extension program.
// It sends the program's principal the two re-index requests over the program's channel, each
// with the index's own description and an acknowledgement handler, and sees each
// acknowledgement come back as the program calls the handler.
//
//   kr::SearchableIndex index("passes", *host);
//   kr::SearchableIndex::Request all = index.reindexAllSearchableItems();
//   if (all.answer.succeeded() && index.waitForAcknowledgement(all)) ...
//
// Requests may overlap: each has a handler of its own, told apart by its label. Waiting is
// bounded by the host's timeout. A SearchableIndex belongs to the thread that drives its host.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "extensions/ExtensionHost.h"
#include "runtime/Export.h"

namespace kr {

class KR_EXPORT SearchableIndex {
 public:
  SearchableIndex(std::string name, ExtensionHost& program) : name_(std::move(name)), program_(program) {}

  struct Request {
    std::string label;       // of the request's acknowledgement handler
    ExtensionAnswer answer;  // the program's answer to the request itself
  };

  Request reindexAllSearchableItems();
  // `identifiers` travels as it is given: an array of identifiers, or null.
  Request reindexSearchableItems(const nlohmann::json& identifiers);

  // Waits for the acknowledgement of `request`: false when none came within the host's timeout.
  bool waitForAcknowledgement(const Request& request);

  // {"$object": "searchableIndex", "name": ...}: the index as the program receives it.
  nlohmann::json description() const;

 private:
  std::string nextLabel();

  std::string name_;
  ExtensionHost& program_;
  uint64_t requests_ = 0;
};

}  // namespace kr
