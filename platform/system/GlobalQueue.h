// The global queues: one concurrent queue for each priority, shared by the whole process.
//
//   kr::Strong<KRQueue> queue = kr::globalQueue(kr::kQueuePriorityHigh, 0);
//   kr::queueAsync(queue, work);   // returns at once; `work` runs once, later, on a worker thread
//
// Work items of a queue run concurrently, each on a worker thread of that queue and inside an
// autorelease scope of its own, so what an item autoreleases goes when the item returns. A
// queue starts worker threads when items wait and none is idle (up to a limit per queue), and a
// worker that has been idle for a few seconds ends. The queues live as long as the process;
// retain and release do nothing to them. Every function here may be called from any thread.
#pragma once

#include <string>

#include "runtime/Closure.h"
#include "runtime/KRObject.h"
#include "runtime/Strong.h"

namespace kr::detail {
struct WorkerPool;
}

class KR_EXPORT KRQueue : public KRObject {
  KR_OBJECT(KRQueue);

 public:
  long priority() const { return priority_; }
  // "global queue (priority 2)": for messages and diagnostics.
  const std::string& label() const { return label_; }

 private:
  friend struct KRQueueMaker;
  KRQueue() = default;
  long priority_ = 0;
  std::string label_;
  kr::detail::WorkerPool* pool_ = nullptr;
};

namespace kr {

inline constexpr long kQueuePriorityHigh = 2;
inline constexpr long kQueuePriorityDefault = 0;
inline constexpr long kQueuePriorityLow = -2;

// The global queue of `priority` (high, default or low). `flags` is reserved and must be 0.
// Another priority, or flags other than 0, is reported on standard error and answered with null.
KR_EXPORT KRQueue* globalQueue(long priority, unsigned long flags);

// Submits `work` to run once on `queue`; the queue holds the closure until it has run. A null
// queue or closure is reported on standard error and nothing runs.
KR_EXPORT void queueAsync(KRQueue* queue, KRClosure<void()>* work);

// The queue whose work item the calling thread is running, or null outside work items.
KR_EXPORT KRQueue* currentQueue();

}  // namespace kr
