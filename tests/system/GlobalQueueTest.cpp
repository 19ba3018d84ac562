// The global queues: one shared queue per priority, work run once on worker threads made on
// demand, each item inside its own autorelease scope.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <ostream>
#include <string>

#include "runtime/Autorelease.h"
#include "runtime/ClassDefinition.h"
#include "runtime/RootMessages.h"
#include "system/GlobalQueue.h"

namespace {

using namespace std::chrono_literals;
// An upper bound for a failing test only: each wait has a condition and returns as soon as it
// holds.
constexpr auto kGenerousWait = 30s;

// Counts down from the items of a test and lets the test wait, bounded, for zero.
class Countdown {
 public:
  explicit Countdown(int count) : count_(count) {}
  // Notifies with the mutex held. A waiter needs the mutex to return, so it cannot go on and
  // destroy the Countdown while notify_all is still running.
  void arrive() {
    std::lock_guard lock(mutex_);
    --count_;
    changed_.notify_all();
  }
  // Arrives and waits for the others; false when they did not all come in time.
  bool arriveAndWait() {
    // Counting and waiting share one lock. wait_for gives the mutex up while it sleeps, which is
    // what lets the others arrive.
    std::unique_lock lock(mutex_);
    --count_;
    changed_.notify_all();
    // The condition is checked before sleeping, so the last one to arrive passes at once.
    return changed_.wait_for(lock, kGenerousWait, [&] { return count_ <= 0; });
  }
  // Waits without counting itself, for a thread that is not one of the expected arrivals.
  bool wait() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kGenerousWait, [&] { return count_ <= 0; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int count_;
};

TEST(GlobalQueue, EachPriorityHasOneSharedQueue) {
  KRQueue* high = kr::globalQueue(kr::kQueuePriorityHigh, 0);
  ASSERT_NE(high, nullptr);
  EXPECT_EQ(high, kr::globalQueue(2, 0));
  EXPECT_EQ(high->priority(), 2);
  EXPECT_NE(high, kr::globalQueue(kr::kQueuePriorityDefault, 0));
  EXPECT_NE(kr::globalQueue(kr::kQueuePriorityLow, 0), kr::globalQueue(kr::kQueuePriorityDefault, 0));
}

// One request that must be refused; reported is a part of the expected message, not the whole of
// it.
struct BadRequest {
  const char* name;
  long priority;
  unsigned long flags;
  const char* reported;
};
// Names the case in test output.
void PrintTo(const BadRequest& c, std::ostream* out) { *out << c.name; }

class GlobalQueueBadRequest : public ::testing::TestWithParam<BadRequest> {};

TEST_P(GlobalQueueBadRequest, IsReportedAndAnsweredWithNull) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(kr::globalQueue(GetParam().priority, GetParam().flags), nullptr);
  std::string reported = testing::internal::GetCapturedStderr();
  EXPECT_NE(reported.find(GetParam().reported), std::string::npos) << reported;
}

// The last argument builds the test names from the name field, so names must be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Requests, GlobalQueueBadRequest,
                         ::testing::Values(BadRequest{"UnknownPriority", 7, 0, "no global queue of priority 7"},
                                           BadRequest{"NonZeroFlags", 2, 1, "flags 0x1 are not supported"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The item and the test thread wait for each other through one condition variable. The item holds
// back until submitterWentOn is set, which happens only after queueAsync has returned. If the work
// ran inside queueAsync, the flag could not be set in time and the thread comparison below would
// fail.
TEST(GlobalQueue, SubmittedWorkRunsOnceOnAWorkerThreadOfThatQueueWhileTheSubmitterGoesOn) {
  KRQueue* queue = kr::globalQueue(kr::kQueuePriorityHigh, 0);
  std::mutex mutex;
  std::condition_variable changed;
  int runs = 0;
  bool submitterWentOn = false;
  KRQueue* ranOn = nullptr;
  pid_t thread = 0;
  // The closure refers to locals of the test, so the test has to wait for the item before it
  // returns.
  kr::queueAsync(queue, kr::makeClosure<void()>([&] {
    std::unique_lock lock(mutex);
    changed.wait_for(lock, kGenerousWait, [&] { return submitterWentOn; });
    ++runs;
    ranOn = kr::currentQueue();
    thread = ::gettid();
    changed.notify_all();
  }).get());
  std::unique_lock lock(mutex);
  submitterWentOn = true;
  changed.notify_all();
  // Waiting releases the mutex, which the item needs to see the flag and to record its run.
  ASSERT_TRUE(changed.wait_for(lock, kGenerousWait, [&] { return runs > 0; }));
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(ranOn, queue);
  EXPECT_NE(thread, ::gettid());
  // The test's own thread runs no queue item, so it has no current queue.
  EXPECT_EQ(kr::currentQueue(), nullptr);
}

TEST(GlobalQueue, ItemsThatWaitForOneAnotherEachGetAWorker) {
  constexpr int kItems = 6;
  // The 6 items block until all of them have started. With fewer than 6 workers the waiting items
  // would hold the workers the others need, and the meeting would time out.
  Countdown together(kItems);
  Countdown finished(kItems);
  std::atomic<int> allMet{0};
  for (int i = 0; i < kItems; ++i)
    kr::queueAsync(kr::globalQueue(kr::kQueuePriorityDefault, 0), kr::makeClosure<void()>([&] {
                     // Counts only items that met the others in time.
                     if (together.arriveAndWait()) ++allMet;
                     // Comes after the increment, so allMet is final once the countdown reaches
                     // zero. It is reached after a failed meeting too.
                     finished.arrive();
                   }).get());
  ASSERT_TRUE(finished.wait());
  EXPECT_EQ(allMet.load(), kItems);
}

// Tells, when it goes, on which queue's work item it went.
class QueueProbe : public KRObject {
  KR_OBJECT(QueueProbe);

 public:
  ~QueueProbe() override {
    // Stores the queue before arriving, because arriving wakes the test thread that reads it. Both
    // pointers may be null.
    if (goneOn) *goneOn = kr::currentQueue();
    if (gone) gone->arrive();
  }
  // Points to a variable of the test, which must outlive the probe.
  KRQueue** goneOn = nullptr;
  Countdown* gone = nullptr;
};
KR_CLASS(QueueProbe, KRObject)

TEST(GlobalQueue, WhatAnItemAutoreleasesGoesWhenTheItemEndsOnItsWorker) {
  KRQueue* queue = kr::globalQueue(kr::kQueuePriorityLow, 0);
  KRQueue* goneOn = nullptr;
  Countdown gone(1);
  testing::internal::CaptureStderr();
  kr::queueAsync(queue, kr::makeClosure<void()>([&] {
    // Created on the worker, and its only strong reference is handed to the autorelease scope
    // below. The probe therefore lives until that scope ends, after the closure's own code.
    kr::Strong<QueueProbe> probe = kr::create<QueueProbe>();
    probe->goneOn = &goneOn;
    probe->gone = &gone;
    kr::autorelease(std::move(probe));
  }).get());
  bool wentAway = gone.wait();
  // The capture ends before the assertion, so a failure that leaves the test early does not keep
  // standard error captured.
  std::string reported = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(wentAway);
  // Released by the item's own scope, while the worker still ran the queue's items, and not
  // left over for the thread's end.
  EXPECT_EQ(goneOn, queue);
  EXPECT_EQ(reported.find("no autorelease scope"), std::string::npos) << reported;
}

TEST(GlobalQueue, NoQueueOrNoWorkIsReportedAndNothingRuns) {
  testing::internal::CaptureStderr();
  // The closure must not run; if it does, it fails the test itself.
  kr::queueAsync(nullptr, kr::makeClosure<void()>([] { ADD_FAILURE() << "ran without a queue"; }).get());
  kr::queueAsync(kr::globalQueue(kr::kQueuePriorityHigh, 0), nullptr);
  std::string reported = testing::internal::GetCapturedStderr();
  EXPECT_NE(reported.find("queueAsync: no queue given"), std::string::npos) << reported;
  EXPECT_NE(reported.find("queueAsync: no work given"), std::string::npos) << reported;
}

}  // namespace
