// Run loops on their own: what a run returns, and that other threads reach a sleeping run.
#include <gtest/gtest.h>

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <chrono>
#include <functional>
#include <future>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "runtime/Autorelease.h"
#include "runtime/RootMessages.h"
#include "runtime/Weak.h"
#include "system/RunLoop.h"
#include "system/RunLoopFileSource.h"
#include "system/RunLoopTimer.h"

namespace {

using namespace std::chrono_literals;

// A generous limit for runs that something else is meant to end: reaching it means a hang.
constexpr double kHangLimit = 60.0;

// An eventfd that closes itself.
struct EventDescriptor {
  // With EFD_NONBLOCK a read while the counter is zero fails at once instead of blocking the
  // loop's thread.
  int fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  ~EventDescriptor() { ::close(fd); }
  void signal() const {
    // An eventfd takes writes of an 8-byte integer and adds it to its counter, which makes the
    // descriptor readable.
    uint64_t one = 1;
    // ASSERT_EQ returns from the enclosing function, so signal() has to return void.
    ASSERT_EQ(::write(fd, &one, sizeof one), 8);
  }
};

KRString* mode(const char* name) { return kr::constantString(name); }

// The source's closure keeps a reference to `handled`, so the counter must outlive the source and
// any loop that may still call it.
kr::Strong<ZBRunLoopFileSource> countingSource(const EventDescriptor& event, std::atomic<int>& handled) {
  return ZBRunLoopFileSourceCreate(event.fd, EPOLLIN,
                                   kr::makeClosure<void(ZBRunLoopFileSource*, uint32_t)>(
                                       [&handled](ZBRunLoopFileSource* source, uint32_t) {
                                         uint64_t count;
                                         // Reading gives the count and sets it back to zero, so
                                         // the descriptor is no longer readable. Two signals
                                         // before one read would therefore raise `handled` once,
                                         // not twice.
                                         if (::read(source->fileDescriptor(), &count, sizeof count) == 8) ++handled;
                                       }).get());
}

// Runs `body` on a thread of its own with that thread's loop, and gives back what it returned.
int32_t onOwnThread(const std::function<int32_t()>& body) {
  // The task passes an exception thrown by `body` on to result.get(), where it would otherwise end
  // the process.
  std::packaged_task<int32_t()> task(body);
  std::future<int32_t> result = task.get_future();
  // The join comes before the result is read, so the thread has ended by the time the caller goes
  // on, and what `body` captured by reference is no longer in use.
  std::thread(std::move(task)).join();
  return result.get();
}

// Waits, from another thread, until `loop` sleeps in the kernel.
bool waitUntilAsleep(ZBRunLoop* loop) {
  // The 30 seconds are half of kHangLimit, so a loop that never sleeps is reported here before a
  // run with that limit gives up.
  auto deadline = std::chrono::steady_clock::now() + 30s;
  while (!ZBRunLoopIsWaiting(loop)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    // There is nothing to wait on for "the loop is asleep", so the state is polled, with a short
    // pause between looks.
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

TEST(RunLoop, EachThreadHasItsOwnLoopAndTheMainLoopIsTheMainThreads) {
  ZBRunLoop* here = ZBRunLoopGetCurrent();
  EXPECT_EQ(here, ZBRunLoopGetCurrent());
  // This holds only while the tests run on the process's main thread; on another thread, `here`
  // would be a different loop from the main one.
  EXPECT_EQ(here, ZBRunLoopGetMain()) << "gtest runs its tests on the process's main thread";
  ZBRunLoop* there = nullptr;
  ZBRunLoop* mainFromThere = nullptr;
  std::thread([&] {
    there = ZBRunLoopGetCurrent();
    mainFromThere = ZBRunLoopGetMain();
  }).join();
  // The other thread has ended by now, so `there` is only compared as an address and never
  // followed.
  EXPECT_NE(there, here);
  EXPECT_EQ(mainFromThere, here);
}

// One row of the table of runs that end by time. `addSources` gets the loop and the name of the
// mode about to run, and is called on the loop's own thread before the run starts.
struct TimeUpCase {
  const char* name;
  std::function<void(ZBRunLoop*, KRString*)> addSources;
  int32_t expected;
};
// Names the case in test output.
void PrintTo(const TimeUpCase& c, std::ostream* out) { *out << c.name; }

class RunLoopTimeUp : public ::testing::TestWithParam<TimeUpCase> {};

// Each case runs on a fresh thread and so starts with a loop to which nothing has been added. The
// run is given 50 ms; what the mode holds decides between "finished" and "timed out".
TEST_P(RunLoopTimeUp, AFinishedRunIsOneWhoseModeHeldNoSourceWhenItsTimeWasUp) {
  int32_t result = onOwnThread([&] {
    kr::AutoreleaseScope scope;
    KRString* name = mode("time-up");
    GetParam().addSources(ZBRunLoopGetCurrent(), name);
    auto begin = std::chrono::steady_clock::now();
    int32_t r = ZBRunLoopRunInMode(name, 0.05, false);
    // This holds for the empty mode too: having no source does not let a run with a time limit
    // return early.
    EXPECT_GE(std::chrono::steady_clock::now() - begin, 50ms) << "the run ended before its time";
    return r;
  });
  EXPECT_EQ(result, GetParam().expected);
}

// The table's lambdas capture nothing, so the descriptor they use lives at namespace scope, where
// it also stays open while any case runs. It is never signalled, so a source on it stays quiet.
EventDescriptor quietEvent;

INSTANTIATE_TEST_SUITE_P(
    Modes, RunLoopTimeUp,
    ::testing::Values(
        TimeUpCase{"EmptyModeFinishes", [](ZBRunLoop*, KRString*) {}, kZBRunLoopRunFinished},
        TimeUpCase{"QuietDescriptorTimesOut",
                   [](ZBRunLoop* loop, KRString* name) {
                     // The source is held by a temporary that lasts until the end of this
                     // statement, so from then on nothing in the test keeps it.
                     ZBRunLoopAddSource(loop, ZBRunLoopFileSourceCreate(quietEvent.fd, EPOLLIN,
                                                                        kr::makeClosure<void(ZBRunLoopFileSource*, uint32_t)>(
                                                                            [](ZBRunLoopFileSource*, uint32_t) {}).get()).get(),
                                        name);
                   },
                   kZBRunLoopRunTimedOut},
        TimeUpCase{"FarTimerTimesOut",
                   [](ZBRunLoop* loop, KRString* name) {
                     // A first firing after 3600 seconds lies far beyond the 0.05 second run, so
                     // the timer is present in the mode but never fires.
                     ZBRunLoopAddTimer(loop, ZBRunLoopTimerCreate(3600, 0, kr::makeClosure<void(ZBRunLoopTimer*)>([](ZBRunLoopTimer*) {}).get()).get(),
                                       name);
                   },
                   kZBRunLoopRunTimedOut},
        TimeUpCase{"SourcesOfAnotherModeDoNotCount",
                   [](ZBRunLoop* loop, KRString*) {
                     // This is the timer of the case before, put in another mode; that alone turns
                     // the expected result from "timed out" into "finished".
                     ZBRunLoopAddTimer(loop, ZBRunLoopTimerCreate(3600, 0, kr::makeClosure<void(ZBRunLoopTimer*)>([](ZBRunLoopTimer*) {}).get()).get(),
                                       mode("elsewhere"));
                   },
                   kZBRunLoopRunFinished}),
    [](const auto& info) { return std::string(info.param.name); });

// Whether a run finished or timed out is decided by what the mode holds at the end, not by what it
// held when the run began.
TEST(RunLoop, ASourceAddedByAnotherThreadDuringAnEmptyRunKeepsItFromFinishing) {
  EventDescriptor event;
  int32_t result = onOwnThread([&] {
    kr::AutoreleaseScope scope;
    ZBRunLoop* loop = ZBRunLoopGetCurrent();
    std::thread adder([&] {
      // Without this wait the source could be added before the run starts, and the test would no
      // longer cover a mode that was empty at first.
      ASSERT_TRUE(waitUntilAsleep(loop));
      ZBRunLoopAddSource(loop, ZBRunLoopFileSourceCreate(event.fd, EPOLLIN,
                                                         kr::makeClosure<void(ZBRunLoopFileSource*, uint32_t)>(
                                                             [](ZBRunLoopFileSource*, uint32_t) {}).get()).get(),
                         kZBRunLoopDefaultMode);
    });
    // The other thread has these 0.3 seconds to see the loop asleep and add its source; a later
    // addition would leave the result at "finished".
    int32_t r = ZBRunLoopRunInMode(kZBRunLoopDefaultMode, 0.3, false);
    // The other thread uses `loop`, so it is joined before the thread that owns the loop ends.
    adder.join();
    return r;
  });
  EXPECT_EQ(result, kZBRunLoopRunTimedOut);
}

TEST(RunLoop, AStopFromAnotherThreadEndsASleepingRun) {
  int32_t result = onOwnThread([] {
    ZBRunLoop* loop = ZBRunLoopGetCurrent();
    std::thread stopper([loop] {
      ASSERT_TRUE(waitUntilAsleep(loop));
      ZBRunLoopStop(loop);
    });
    // A stop that failed to wake the loop would show as a different result after 60 seconds, not
    // as a test that never ends.
    int32_t r = ZBRunLoopRunInMode(kZBRunLoopDefaultMode, kHangLimit, false);
    stopper.join();
    return r;
  });
  EXPECT_EQ(result, kZBRunLoopRunStopped);
}

TEST(RunLoop, AStopSentBeforeARunEndsThatRunAtOnceAndOnlyThatOne) {
  int32_t first = 0, second = 0;
  onOwnThread([&] {
    // No run is active yet, so the loop has to remember the stop until the next run begins.
    ZBRunLoopStop(ZBRunLoopGetCurrent());
    first = ZBRunLoopRunInMode(kZBRunLoopDefaultMode, kHangLimit, false);
    // The first run used up the stop. Were it still pending, this run would also return "stopped"
    // instead of "finished".
    second = ZBRunLoopRunInMode(kZBRunLoopDefaultMode, 0, false);
    return 0;
  });
  EXPECT_EQ(first, kZBRunLoopRunStopped);
  EXPECT_EQ(second, kZBRunLoopRunFinished);
}

// One row of the table of things that wake a sleeping loop. `wake` must lead to exactly one
// increment of `served`, and `expected` is what the run then returns.
struct WakeCase {
  const char* name;
  // Done from another thread while the loop sleeps.
  std::function<void(ZBRunLoop*, std::atomic<int>& served, EventDescriptor&)> wake;
  int32_t expected;
};
// Names the case in test output.
void PrintTo(const WakeCase& c, std::ostream* out) { *out << c.name; }

class RunLoopWokenFromAnotherThread : public ::testing::TestWithParam<WakeCase> {};

// The loop's thread goes to sleep in an empty mode, and the other thread then applies the row's
// action to it. The counter and the event are declared outside the thread's body, so they outlive
// both threads.
TEST_P(RunLoopWokenFromAnotherThread, TheSleepingRunServesWhatTheOtherThreadAdded) {
  std::atomic<int> served{0};
  EventDescriptor event;
  pid_t servedOn = 0;
  pid_t loopThread = 0;
  int32_t result = onOwnThread([&] {
    kr::AutoreleaseScope scope;
    ZBRunLoop* loop = ZBRunLoopGetCurrent();
    loopThread = ::gettid();
    std::thread other([&] {
      ASSERT_TRUE(waitUntilAsleep(loop));
      GetParam().wake(loop, served, event);
    });
    // The last argument, true, makes the run return once a source was handled. A row whose action
    // is no source has to end the run in some other way.
    int32_t r = ZBRunLoopRunInMode(kZBRunLoopDefaultMode, kHangLimit, true);
    servedOn = ::gettid();
    other.join();
    return r;
  });
  EXPECT_EQ(result, GetParam().expected);
  // One action must be served once; a second call for the same event would make this 2.
  EXPECT_EQ(served.load(), 1);
  EXPECT_EQ(servedOn, loopThread);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, RunLoopWokenFromAnotherThread,
    ::testing::Values(
        WakeCase{"ReadyDescriptorSource",
                 [](ZBRunLoop* loop, std::atomic<int>& served, EventDescriptor& event) {
                   // The signal comes first, so the descriptor is already readable when the loop
                   // learns of it: the loop must notice readiness that began before the source was
                   // added.
                   event.signal();
                   ZBRunLoopAddSource(loop, countingSource(event, served).get(), kZBRunLoopDefaultMode);
                 },
                 kZBRunLoopRunHandledSource},
        WakeCase{"DescriptorSignalledLater",
                 [](ZBRunLoop* loop, std::atomic<int>& served, EventDescriptor& event) {
                   // Here the order is reversed: the loop has to take up a new descriptor and then
                   // also notice when it becomes readable.
                   ZBRunLoopAddSource(loop, countingSource(event, served).get(), kZBRunLoopDefaultMode);
                   event.signal();
                 },
                 kZBRunLoopRunHandledSource},
        WakeCase{"PerformedClosure",
                 [](ZBRunLoop* loop, std::atomic<int>& served, EventDescriptor&) {
                   // A performed closure counts as a handled source, so the run returns without a
                   // stop.
                   ZBRunLoopPerformClosure(loop, kZBRunLoopDefaultMode, kr::makeClosure<void()>([&served] { ++served; }).get());
                 },
                 kZBRunLoopRunHandledSource},
        // A timer is no source for "return after a source was handled": this one stops the run.
        WakeCase{"TimerThatStopsTheLoop",
                 [](ZBRunLoop* loop, std::atomic<int>& served, EventDescriptor&) {
                   // The timer is due 10 ms after it is made, and its interval of 0 leaves it with
                   // a single firing.
                   ZBRunLoopAddTimer(loop,
                                     ZBRunLoopTimerCreate(0.01, 0, kr::makeClosure<void(ZBRunLoopTimer*)>([&served](ZBRunLoopTimer*) {
                                                            ++served;
                                                            // The callback runs on the loop's own thread, so the
                                                            // current loop is the one that is running.
                                                            ZBRunLoopStop(ZBRunLoopGetCurrent());
                                                          }).get()).get(),
                                     kZBRunLoopDefaultMode);
                 },
                 kZBRunLoopRunStopped}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RunLoop, ASourceServesOnlyTheModesItWasAddedToAndNothingAfterItsRemoval) {
  std::atomic<int> served{0};
  EventDescriptor event;
  onOwnThread([&] {
    kr::AutoreleaseScope scope;
    ZBRunLoop* loop = ZBRunLoopGetCurrent();
    kr::Strong<ZBRunLoopFileSource> source = countingSource(event, served);
    // The source is added to "other" alone, so the run in the default mode below has nothing to
    // serve although the event is already signalled.
    ZBRunLoopAddSource(loop, source, mode("other"));
    event.signal();
    // A limit of 0 looks once without waiting. The signal is left unread and is still there for
    // the run in "other".
    EXPECT_EQ(ZBRunLoopRunInMode(kZBRunLoopDefaultMode, 0, true), kZBRunLoopRunFinished);
    EXPECT_EQ(served.load(), 0);
    EXPECT_EQ(ZBRunLoopRunInMode(mode("other"), kHangLimit, true), kZBRunLoopRunHandledSource);
    EXPECT_EQ(served.load(), 1);
    ZBRunLoopRemoveSource(loop, source, mode("other"));
    // The first signal was used up by the read, so the event is signalled again. Without this, a
    // quiet descriptor would explain the unchanged count as well as the removal does.
    event.signal();
    EXPECT_EQ(ZBRunLoopRunInMode(mode("other"), 0, true), kZBRunLoopRunFinished);
    EXPECT_EQ(served.load(), 1);
    return 0;
  });
}

// The callback counts its firings and invalidates its own timer on the third, which must also take
// the timer out of the mode.
TEST(RunLoop, ARepeatingTimerFiresUntilItIsInvalidated) {
  int fired = 0;
  onOwnThread([&] {
    kr::AutoreleaseScope scope;
    ZBRunLoop* loop = ZBRunLoopGetCurrent();
    kr::Strong<ZBRunLoopTimer> timer =
        ZBRunLoopTimerCreate(0.001, 0.001, kr::makeClosure<void(ZBRunLoopTimer*)>([&fired](ZBRunLoopTimer* self) {
                               if (++fired == 3) ZBRunLoopTimerInvalidate(self);
                             }).get());
    ZBRunLoopAddTimer(loop, timer, kZBRunLoopDefaultMode);
    auto deadline = std::chrono::steady_clock::now() + 30s;
    // Three firings may take longer than one 10 ms run on a busy machine, so short runs are
    // repeated until the timer is invalid or 30 seconds have passed.
    while (timer->isValid() && std::chrono::steady_clock::now() < deadline)
      ZBRunLoopRunInMode(kZBRunLoopDefaultMode, 0.01, false);
    // A timer still alive would have about ten more chances to fire at 1 ms intervals, and its
    // presence would make the result "timed out".
    EXPECT_EQ(ZBRunLoopRunInMode(kZBRunLoopDefaultMode, 0.01, false), kZBRunLoopRunFinished);
    return 0;
  });
  EXPECT_EQ(fired, 3);
}

TEST(RunLoop, WhatACalloutAutoreleasesGoesWhenTheCalloutReturns) {
  // The weak reference lets the test watch the string without keeping it alive.
  kr::Weak<KRString> made;
  // It starts as true, so the test also fails if the second closure never runs.
  bool aliveAfterCallout = true;
  onOwnThread([&] {
    // This scope stays open until after the run. If the loop did not drain what each callout
    // autoreleases, the string would land here and still be alive when the second closure looks.
    kr::AutoreleaseScope outer;
    ZBRunLoop* loop = ZBRunLoopGetCurrent();
    ZBRunLoopPerformClosure(loop, kZBRunLoopDefaultMode,
                            kr::makeClosure<void()>([&] { made = kr::autorelease(KRString::make("callout")); }).get());
    // The check is a second closure in the same run, so it looks right after the first one
    // returned and not merely after the whole run.
    ZBRunLoopPerformClosure(loop, kZBRunLoopDefaultMode, kr::makeClosure<void()>([&] { aliveAfterCallout = !made.expired(); }).get());
    ZBRunLoopRunInMode(kZBRunLoopDefaultMode, 0, false);
    return 0;
  });
  EXPECT_FALSE(aliveAfterCallout);
}

TEST(RunLoop, PerformedClosuresRunInTheOrderAddedAndWorkTheyAddRunsInTheNextPass) {
  std::vector<int> ran;
  onOwnThread([&] {
    ZBRunLoop* loop = ZBRunLoopGetCurrent();
    // `first` refers to `third` by reference, so `third` is made before it and stays in scope
    // until both runs are over.
    auto third = kr::makeClosure<void()>([&] { ran.push_back(3); });
    auto first = kr::makeClosure<void()>([&] {
      ran.push_back(1);
      // This is added while the loop is already working through its closures, so it must wait for
      // the next pass.
      ZBRunLoopPerformClosure(loop, kZBRunLoopDefaultMode, third);
    });
    auto second = kr::makeClosure<void()>([&] { ran.push_back(2); });
    ZBRunLoopPerformClosure(loop, kZBRunLoopDefaultMode, first);
    ZBRunLoopPerformClosure(loop, kZBRunLoopDefaultMode, second);
    // Both closures run in this one pass, although the run is asked to return after a source was
    // handled: the pass is completed before it returns.
    EXPECT_EQ(ZBRunLoopRunInMode(kZBRunLoopDefaultMode, 0, true), kZBRunLoopRunHandledSource);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_EQ(ZBRunLoopRunInMode(kZBRunLoopDefaultMode, 0, true), kZBRunLoopRunHandledSource);
    return 0;
  });
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

// The closure holds the only strong reference to an object that a weak reference watches, so the
// object's life shows how long the loop keeps the closure.
TEST(RunLoop, HoldsAPerformedClosureUntilItHasRunAndLetsGoRightAfter) {
  kr::Weak<KRObject> captured;
  bool heldUntilRun = false;
  onOwnThread([&] {
    {
      kr::Strong<KRObject> object = kr::create<KRObject>();
      captured = object.get();
      // The object is captured by value, which makes the closure an owner. When the block ends,
      // `object` and `work` are gone and only the loop can still hold the closure.
      auto work = kr::makeClosure<void()>([object] {});
      ZBRunLoopPerformClosure(ZBRunLoopGetCurrent(), kZBRunLoopDefaultMode, work);
    }
    // This is read before the run, when nothing but the queued closure can keep the object alive.
    heldUntilRun = !captured.expired();
    ZBRunLoopRunInMode(kZBRunLoopDefaultMode, 0, false);
    return 0;
  });
  EXPECT_TRUE(heldUntilRun);
  EXPECT_TRUE(captured.expired());
}

TEST(RunLoop, BadArgumentsAreReportedAndChangeNothing) {
  testing::internal::CaptureStderr();
  // A null mode returns at once; were it taken as a mode with no sources, this call would sleep
  // for the full 60 seconds.
  EXPECT_EQ(ZBRunLoopRunInMode(nullptr, kHangLimit, false), kZBRunLoopRunFinished);
  EXPECT_EQ(ZBRunLoopFileSourceCreate(-1, EPOLLIN, nullptr), nullptr);
  ZBRunLoopStop(nullptr);
  ZBRunLoopAddTimer(ZBRunLoopGetCurrent(), nullptr, kZBRunLoopDefaultMode);
  std::string reported = testing::internal::GetCapturedStderr();
  EXPECT_NE(reported.find("ZBRunLoopRunInMode: no mode given"), std::string::npos) << reported;
  EXPECT_NE(reported.find("ZBRunLoopFileSourceCreate: the descriptor is negative"), std::string::npos) << reported;
  EXPECT_NE(reported.find("ZBRunLoopStop: no run loop given"), std::string::npos) << reported;
  EXPECT_NE(reported.find("ZBRunLoopAddTimer: no timer given"), std::string::npos) << reported;
  // A negative or missing time limit looks once and does not wait.
  EXPECT_EQ(onOwnThread([] { return ZBRunLoopRunInMode(kZBRunLoopDefaultMode, -5, false); }), kZBRunLoopRunFinished);
  // NaN compares false with every number, so a plain test for a negative limit would not catch it.
  EXPECT_EQ(onOwnThread([] { return ZBRunLoopRunInMode(kZBRunLoopDefaultMode, std::nan(""), false); }),
            kZBRunLoopRunFinished);
}

}  // namespace
