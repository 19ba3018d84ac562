// kr::MainQueue: work that the platform runs later, on the program's main thread.
//
// A platform piece that must call back "later" (a presentation's completion closure, say)
// adds the work here instead of calling it at once. Whoever drives the main thread runs the
// pending work between the calls it makes: the extension runtime after each answer and
// whenever the queue wakes it while it waits for the next request; a test, with runPending().
// Work runs in the order it was added, each item in its own autorelease scope. The queue holds
// each closure until it has run and lets go of it right after.
//
// Threads: async() may be called from any thread; runPending() only from the main thread.
// The queue's state is guarded by its own lock, which is never held while work runs.
#pragma once

#include <cstddef>
#include <deque>
#include <mutex>

#include "runtime/Closure.h"
#include "runtime/Export.h"
#include "runtime/Strong.h"

namespace kr {

class KR_EXPORT MainQueue {
 public:
  MainQueue();
  ~MainQueue();
  MainQueue(const MainQueue&) = delete;
  MainQueue& operator=(const MainQueue&) = delete;

  // Adds `work` (null is ignored); it runs the next time pending work is run.
  void async(Strong<KRClosure<void()>> work);
  // Runs pending work, and work that it adds, until none is left; returns how many ran.
  std::size_t runPending();
  std::size_t pendingCount() const;
  // A descriptor that polls readable once work has been added; runPending() drains it.
  int wakeDescriptor() const { return wakeDescriptor_; }

 private:
  mutable std::mutex lock_;
  std::deque<Strong<KRClosure<void()>>> pending_;  // guarded by lock_
  int wakeDescriptor_ = -1;
};

// The program's main queue.
KR_EXPORT MainQueue& mainQueue();

}  // namespace kr
