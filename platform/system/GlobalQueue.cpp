/*
 * Runs closures in the background on three process-wide queues, each with its own pool of detached
 * threads. Submitting appends to the pool's list and either notifies the workers already there or
 * starts a new one. Workers take items from the front, so items leave the list in order but may
 * overlap and finish in any order. The pool's mutex guards the list and both counts, and is
 * released while an item runs.
 */
#include "system/GlobalQueue.h"

#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>

#include "base/KRString.h"
#include "runtime/Autorelease.h"
#include "runtime/ClassDefinition.h"
#include "runtime/RootMessages.h"
#include "support/ThreadSafety.h"

namespace kr::detail {

struct KR_HIDDEN WorkerPool {
  KRQueue* queue = nullptr;
  Mutex mutex;
  std::condition_variable_any workArrived;
  std::deque<Strong<KRClosure<void()>>> items KR_GUARDED_BY(mutex);
  // Workers started and not yet ended, idle ones included; each is counted before its thread runs.
  unsigned workers KR_GUARDED_BY(mutex) = 0;
  unsigned idle KR_GUARDED_BY(mutex) = 0;
};

}  // namespace kr::detail

namespace {

using kr::detail::WorkerPool;

// Enough for items that block on one another now and then; a queue is not a thread per item.
constexpr unsigned kMaximumWorkers = 64;
constexpr auto kIdleTimeBeforeWorkerEnds = std::chrono::seconds(5);

thread_local KRQueue* runningQueue = nullptr;

void runWorker(WorkerPool* pool) {
  runningQueue = pool->queue;
  // Linux allows a thread name 15 characters and a terminator; "queue.prio+2" takes 12.
  char name[16];
  std::snprintf(name, sizeof name, "queue.prio%+ld", pool->queue->priority());
  pthread_setname_np(pthread_self(), name);
  kr::MutexLock lock(pool->mutex);
  while (true) {
    if (pool->items.empty()) {
      ++pool->idle;
      // One deadline for the whole wait, so a wakeup that finds no item does not extend it.
      auto giveUpAt = std::chrono::steady_clock::now() + kIdleTimeBeforeWorkerEnds;
      while (pool->items.empty() && pool->workArrived.wait_until(lock, giveUpAt) != std::cv_status::timeout) {
      }
      --pool->idle;
      // An item may have arrived just as the wait timed out, hence the second look. The lock stays
      // held from here until the worker is uncounted, so a submitter cannot count on one that is
      // leaving.
      if (pool->items.empty()) break;
    }
    kr::Strong<KRClosure<void()>> work = std::move(pool->items.front());
    pool->items.pop_front();
    lock.unlock();
    {
      kr::AutoreleaseScope scope;
      (*work)();
      work.reset();  // the closure's captures go inside the item's scope too
    }
    lock.lock();
  }
  --pool->workers;
  lock.unlock();
  runningQueue = nullptr;
}

KRString* describeQueue(KRQueue* self) { return kr::autorelease(KRString::make("<KRQueue " + self->label() + ">")); }

}  // namespace

KR_CLASS(KRQueue, KRObject, kr::instanceMethod<&describeQueue>(sel::description))

struct KR_HIDDEN KRQueueMaker {
  static KRQueue* make(long priority) {
    KRQueue* queue = kr::immortal(kr::objectCast<KRQueue>(kr::send(KRQueue::classObject(), sel::alloc)));
    queue->priority_ = priority;
    queue->label_ = "global queue (priority " + std::to_string(priority) + ")";
    queue->pool_ = new WorkerPool;  // never freed: workers may still wait on it while the process exits
    queue->pool_->queue = queue;
    return queue;
  }
  static WorkerPool* poolOf(KRQueue* queue) { return queue->pool_; }
};

namespace kr {

KRQueue* globalQueue(long priority, unsigned long flags) {
  if (flags != 0) {
    std::fprintf(stderr, "<3>globalQueue: flags %#lx are not supported; pass 0\n", flags);
    return nullptr;
  }
  // All three are made on the first call that gets this far, whichever priority it asks for; later
  // calls return the same pointers.
  static KRQueue* const high = KRQueueMaker::make(kQueuePriorityHigh);
  static KRQueue* const normal = KRQueueMaker::make(kQueuePriorityDefault);
  static KRQueue* const low = KRQueueMaker::make(kQueuePriorityLow);
  switch (priority) {
    case kQueuePriorityHigh: return high;
    case kQueuePriorityDefault: return normal;
    case kQueuePriorityLow: return low;
    default:
      std::fprintf(stderr, "<3>globalQueue: there is no global queue of priority %ld (there are 2, 0 and -2)\n",
                   priority);
      return nullptr;
  }
}

void queueAsync(KRQueue* queue, KRClosure<void()>* work) {
  if (!queue || !work) {
    std::fprintf(stderr, "<3>queueAsync: %s; nothing was submitted\n", !queue ? "no queue given" : "no work given");
    return;
  }
  WorkerPool* pool = KRQueueMaker::poolOf(queue);
  kr::MutexLock lock(pool->mutex);
  pool->items.emplace_back(work);
  // A new worker when more items wait than idle workers can take; two items submitted at once
  // must not both count on the same idle worker.
  if (pool->items.size() <= pool->idle || pool->workers >= kMaximumWorkers) {
    // With one idle worker, a first item gives 1 <= 1 and wakes it; a second item before it wakes
    // gives 2 <= 1, which is false, and starts a thread. At 64 workers an item waits until one is
    // free.
    lock.unlock();
    pool->workArrived.notify_one();
    return;
  }
  ++pool->workers;
  lock.unlock();
  std::thread(runWorker, pool).detach();
}

// Null on a thread that is not a pool worker.
KRQueue* currentQueue() { return runningQueue; }

}  // namespace kr
