#include "runtime/Selector.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <unordered_map>

#include "runtime/KRClass.h"
#include "runtime/Message.h"
#include "support/ProcessLifetime.h"
#include "support/ThreadSafety.h"

namespace kr {
namespace {

constexpr uint32_t kChunkBits = 10;
constexpr uint32_t kChunkSize = 1u << kChunkBits;
constexpr uint32_t kChunkCount = (detail::kLargestSelectorNumber >> kChunkBits) + 1;

// Interned names live as long as the process: the table is never destroyed, so that libraries
// that send during their own teardown still find it. Interning takes the lock; finding a
// selector by its number does not: numbers index chunks that, once published, never move.
struct SelectorTable {
  kr::Mutex lock;
  std::deque<std::string> names KR_GUARDED_BY(lock);
  std::unordered_map<std::string_view, SelectorInfo*> byName KR_GUARDED_BY(lock);
  // Selector number n is chunks[(n - 1) >> kChunkBits][(n - 1) & (kChunkSize - 1)]. `count` is
  // stored (release) after the selector it makes visible is complete.
  std::atomic<SelectorInfo*> chunks[kChunkCount] = {};
  std::atomic<uint32_t> count{0};
};

SelectorTable& selectorTable() {
  static kr::ProcessLifetime<SelectorTable> table;
  return *table;
}

}  // namespace

Selector selectorNamed(std::string_view name) {
  SelectorTable& table = selectorTable();
  kr::MutexLock hold(table.lock);
  if (auto found = table.byName.find(name); found != table.byName.end()) return found->second;
  uint32_t index = table.count.load(std::memory_order_relaxed) + 1;
  // Every dispatch table has a slot for every number up to the largest: past it, a send would
  // read outside the tables.
  if (index > detail::kLargestSelectorNumber) [[unlikely]] {
    std::fprintf(stderr, "more than %u distinct method names: cannot name \"%.*s\"\n", detail::kLargestSelectorNumber,
                 static_cast<int>(name.size()), name.data());
    std::abort();
  }
  std::atomic<SelectorInfo*>& chunkEntry = table.chunks[(index - 1) >> kChunkBits];
  SelectorInfo* chunk = chunkEntry.load(std::memory_order_relaxed);
  if (!chunk) {
    chunk = new SelectorInfo[kChunkSize]();
    chunkEntry.store(chunk, std::memory_order_release);
  }
  const std::string& stored = table.names.emplace_back(name);
  SelectorInfo& info = chunk[(index - 1) & (kChunkSize - 1)];
  info = SelectorInfo{stored.c_str(), index};
  table.count.store(index, std::memory_order_release);
  table.byName.emplace(std::string_view(stored), &info);
  return &info;
}

Selector selectorAtIndex(uint32_t index) {
  SelectorTable& table = selectorTable();
  if (index < 1 || index > table.count.load(std::memory_order_acquire)) return nullptr;
  return &table.chunks[(index - 1) >> kChunkBits].load(std::memory_order_acquire)[(index - 1) & (kChunkSize - 1)];
}

uint32_t selectorCount() { return selectorTable().count.load(std::memory_order_acquire); }

uint32_t MessageName::resolveIndex() const {
  uint32_t index = selectorNamed(name_)->index;
  index_.store(index, std::memory_order_release);
  return index;
}

}  // namespace kr
