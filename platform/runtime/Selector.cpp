#include "runtime/Selector.h"

#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

#include "runtime/KRClass.h"
#include "runtime/Message.h"
#include "runtime/ProcessLifetime.h"

namespace kr {
namespace {

// Interned names live as long as the process: the table is never destroyed, so that libraries
// that send during their own teardown still find it.
struct SelectorTable {
  std::mutex lock;
  std::deque<std::string> names;
  std::deque<SelectorInfo> infos;
  std::unordered_map<std::string_view, SelectorInfo*> byName;
};

SelectorTable& selectorTable() {
  static kr::ProcessLifetime<SelectorTable> table;
  return *table;
}

}  // namespace

Selector selectorNamed(std::string_view name) {
  SelectorTable& table = selectorTable();
  std::lock_guard guard(table.lock);
  if (auto found = table.byName.find(name); found != table.byName.end()) return found->second;
  auto index = static_cast<uint32_t>(table.infos.size() + 1);
  // Before anyone can learn the number: the fast path of a send reads the slot unchecked.
  // Lock order: this table's lock, then the runtime's; nothing under the runtime's lock interns.
  detail::reserveDispatchSlots(index + 1);
  const std::string& stored = table.names.emplace_back(name);
  SelectorInfo& info = table.infos.emplace_back(SelectorInfo{stored.c_str(), index});
  table.byName.emplace(std::string_view(stored), &info);
  return &info;
}

Selector selectorAtIndex(uint32_t index) {
  SelectorTable& table = selectorTable();
  std::lock_guard guard(table.lock);
  return index >= 1 && index <= table.infos.size() ? &table.infos[index - 1] : nullptr;
}

uint32_t selectorCount() {
  SelectorTable& table = selectorTable();
  std::lock_guard guard(table.lock);
  return static_cast<uint32_t>(table.infos.size());
}

uint32_t MessageName::resolveIndex() const {
  uint32_t index = selectorNamed(name_)->index;
  index_.store(index, std::memory_order_release);
  return index;
}

}  // namespace kr
