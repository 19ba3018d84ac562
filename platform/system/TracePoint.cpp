#include "system/TracePoint.h"

#include <sys/sdt.h>

#include <atomic>
#include <utility>

#include "support/ProcessLifetime.h"

namespace kr {
namespace {

// Observers are called under their lock, so that one call ends before the next begins and
// removal waits for a call under way.
struct Observers {
  kr::Mutex lock;
  uint64_t lastNumber KR_GUARDED_BY(lock) = 0;
  std::vector<std::pair<uint64_t, TracePointObserver>> observers KR_GUARDED_BY(lock);
};

// How many observers there are, written under their lock: a write reads only this when no one
// watches. Constant-initialised, so reading it needs no guard of a function-local static.
constinit std::atomic<int> observerCount{0};

Observers& observers() {
  static kr::ProcessLifetime<Observers> instance;
  return *instance;
}

[[gnu::noinline, gnu::cold]] void deliver(const TracePoint& point) {
  Observers& watching = observers();
  kr::MutexLock guard(watching.lock);
  for (auto& [number, observer] : watching.observers) observer(point);
}

}  // namespace

void writeTracePoint(uint32_t code, uint64_t argument1, uint64_t argument2, uint64_t argument3,
                     uint64_t argument4) {
  DTRACE_PROBE5(kestrel, trace_point, code, argument1, argument2, argument3, argument4);
  if (observerCount.load(std::memory_order_acquire) == 0) [[likely]]
    return;
  deliver(TracePoint{code, {argument1, argument2, argument3, argument4}});
}

uint64_t addTracePointObserver(TracePointObserver observer) {
  Observers& watching = observers();
  kr::MutexLock guard(watching.lock);
  watching.observers.emplace_back(++watching.lastNumber, std::move(observer));
  observerCount.store(static_cast<int>(watching.observers.size()), std::memory_order_release);
  return watching.lastNumber;
}

void removeTracePointObserver(uint64_t observerNumber) {
  Observers& watching = observers();
  kr::MutexLock guard(watching.lock);
  std::erase_if(watching.observers, [&](auto& entry) { return entry.first == observerNumber; });
  observerCount.store(static_cast<int>(watching.observers.size()), std::memory_order_release);
}

TracePointRecorder::TracePointRecorder() : record_(std::make_shared<Record>()) {
  observer_ = addTracePointObserver([record = record_](const TracePoint& point) {
    kr::MutexLock guard(record->lock);
    record->points.push_back(point);
  });
}

TracePointRecorder::~TracePointRecorder() { removeTracePointObserver(observer_); }

std::vector<TracePoint> TracePointRecorder::points() const {
  kr::MutexLock guard(record_->lock);
  return record_->points;
}

std::vector<uint32_t> TracePointRecorder::codes() const {
  std::vector<uint32_t> codes;
  for (const TracePoint& point : points()) codes.push_back(point.code);
  return codes;
}

}  // namespace kr
