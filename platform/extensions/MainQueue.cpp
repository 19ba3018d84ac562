/*
 * Keeps closures in order under a lock and pairs them with an eventfd, so that a thread polling
 * the descriptor learns of new work. async fills the queue and runPending empties it.
 */
#include "extensions/MainQueue.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

#include "runtime/Autorelease.h"

namespace kr {

MainQueue::MainQueue() {
  wakeDescriptor_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wakeDescriptor_ < 0) std::perror("main queue: eventfd");
}

MainQueue::~MainQueue() {
  if (wakeDescriptor_ >= 0) close(wakeDescriptor_);
}

void MainQueue::async(Strong<KRClosure<void()>> work) {
  if (!work) return;
  bool wasEmpty;
  {
    std::lock_guard guard(lock_);
    wasEmpty = pending_.empty();
    pending_.push_back(std::move(work));
  }
  // Only the step from empty to non-empty needs a wake; later items are found by the same
  // runPending.
  if (wasEmpty && wakeDescriptor_ >= 0) {
    uint64_t one = 1;
    [[maybe_unused]] ssize_t written = write(wakeDescriptor_, &one, sizeof one);
  }
}

std::size_t MainQueue::runPending() {
  // Drained before the queue is emptied. Draining afterwards could swallow the wake of work added
  // in between, leaving it pending and unannounced.
  if (wakeDescriptor_ >= 0) {
    uint64_t count;
    [[maybe_unused]] ssize_t read_ = read(wakeDescriptor_, &count, sizeof count);
  }
  std::size_t ran = 0;
  while (true) {
    Strong<KRClosure<void()>> work;
    {
      std::lock_guard guard(lock_);
      if (pending_.empty()) break;
      // Taken out under the lock but run outside it, so the work may itself call async.
      work = std::move(pending_.front());
      pending_.pop_front();
    }
    {
      AutoreleaseScope scope;
      (*work)();
    }
    work.reset();  // the queue lets go of the closure, and of what it captured, once it has run
    ++ran;
  }
  return ran;
}

std::size_t MainQueue::pendingCount() const {
  std::lock_guard guard(lock_);
  return pending_.size();
}

MainQueue& mainQueue() {
  // Never destroyed: work may be added while the process exits.
  static MainQueue* queue = new MainQueue;
  return *queue;
}

}  // namespace kr
