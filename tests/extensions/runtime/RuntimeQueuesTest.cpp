// The main queue and the effect stream.
#include <gtest/gtest.h>

#include <poll.h>

#include <atomic>
#include <thread>
#include <vector>

#include "extensions/Effect.h"
#include "extensions/MainQueue.h"
#include "runtime/Autorelease.h"
#include "runtime/Closure.h"
#include "runtime/RootMessages.h"
#include "runtime/Weak.h"

namespace {

TEST(MainQueueTest, RunsWorkInOrderOfAddingIncludingWorkAddedMeanwhile) {
  std::vector<int> ran;
  kr::mainQueue().async(kr::makeClosure<void()>([&] {
    ran.push_back(1);
    // The closure that pushes 2 is already queued when this runs, so 3 goes behind it. runPending
    // has to go on until the queue is empty rather than stop at the two items it started with,
    // hence the count of 3 below.
    kr::mainQueue().async(kr::makeClosure<void()>([&] { ran.push_back(3); }));
  }));
  kr::mainQueue().async(kr::makeClosure<void()>([&] { ran.push_back(2); }));
  EXPECT_EQ(kr::mainQueue().runPending(), 3u);
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(kr::mainQueue().pendingCount(), 0u);
}

TEST(MainQueueTest, HoldsTheClosureUntilItHasRunAndLetsGoRightAfter) {
  kr::Weak<KRObject> captured;
  {
    kr::Strong<KRObject> object = kr::create<KRObject>();
    captured = object.get();
    // The closure copies the strong reference, so once `object` leaves this block the queued
    // closure is the sole owner, and the weak pointer shows when the queue lets go of it.
    kr::mainQueue().async(kr::makeClosure<void()>([object] {}));
  }
  EXPECT_FALSE(captured.expired());
  kr::mainQueue().runPending();
  EXPECT_TRUE(captured.expired());
}

TEST(MainQueueTest, EachItemRunsInItsOwnAutoreleaseScope) {
  kr::Weak<KRObject> autoreleased;
  // The count is compared with this starting value rather than with zero, so entries already
  // pending on the thread don't disturb the test.
  std::size_t pendingBefore = kr::pendingAutoreleaseCount();
  kr::mainQueue().async(kr::makeClosure<void()>([&] {
    KRObject* object = kr::autorelease(kr::create<KRObject>());
    autoreleased = object;
  }));
  kr::mainQueue().runPending();
  EXPECT_TRUE(autoreleased.expired());
  EXPECT_EQ(kr::pendingAutoreleaseCount(), pendingBefore);
}

TEST(MainQueueConcurrencyTest, WorkAddedFromAnotherThreadWakesTheQueueDescriptor) {
  std::atomic<int> ran{0};
  std::thread other([&] { kr::mainQueue().async(kr::makeClosure<void()>([&] { ++ran; })); });
  // The poll waits up to 20 seconds for the other thread's async to make the descriptor readable,
  // and returns 1 for one ready descriptor. The closure itself still waits for runPending on this
  // thread.
  pollfd wait{kr::mainQueue().wakeDescriptor(), POLLIN, 0};
  EXPECT_EQ(poll(&wait, 1, 20000), 1);
  other.join();
  EXPECT_EQ(kr::mainQueue().runPending(), 1u);
  EXPECT_EQ(ran.load(), 1);
  wait.revents = 0;
  EXPECT_EQ(poll(&wait, 1, 0), 0);  // drained
}

TEST(EffectTest, NothingIsBuiltWhileNobodyObserves) {
  bool built = false;
  // The details come from a callable, not from ready-made JSON, so that posting can skip the work
  // of building them.
  kr::postEffect("unseen", [&] {
    built = true;
    return nlohmann::json::object();
  });
  EXPECT_FALSE(built);
}

TEST(EffectTest, RecordersSeeEffectsInOrderWithRisingSequenceNumbers) {
  kr::EffectRecorder recorder;
  kr::postEffect("first", [] { return nlohmann::json{{"n", 1}}; });
  kr::postEffect("second", [] { return nlohmann::json{{"n", 2}}; });
  std::vector<kr::Effect> effects = recorder.effects();
  ASSERT_EQ(effects.size(), 2u);
  EXPECT_EQ(recorder.kinds(), (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(effects[0].details["n"], 1);
  EXPECT_LT(effects[0].sequence, effects[1].sequence);
}

TEST(EffectTest, AnObjectKeepsItsIdAndAnotherObjectNeverGetsIt) {
  kr::AutoreleaseScope scope;
  kr::Strong<KRObject> first = kr::create<KRObject>();
  nlohmann::json reference = kr::objectReference(first);
  EXPECT_EQ(kr::objectReference(first), reference);
  std::vector<nlohmann::json> seen{reference};
  first.reset();
  // `next` is released at the end of each pass, so the allocator may hand out the same address
  // again, and an id taken from the address alone would repeat. `seen` keeps the ids of released
  // objects in the comparison.
  for (int i = 0; i < 600; ++i) {  // enough to reuse freed memory and sweep the table
    kr::Strong<KRObject> next = kr::create<KRObject>();
    nlohmann::json id = kr::objectReference(next)["id"];
    for (const nlohmann::json& earlier : seen) ASSERT_NE(earlier["id"], id);
    seen.push_back(kr::objectReference(next));
  }
  EXPECT_TRUE(kr::objectReference(nullptr).is_null());
}

TEST(EffectConcurrencyTest, EffectsFromManyThreadsAreAllRecordedEachOnce) {
  kr::EffectRecorder recorder;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < 250; ++i) kr::postEffect("tick", [&] { return nlohmann::json{{"thread", t}, {"i", i}}; });
    });
  for (std::thread& thread : threads) thread.join();
  std::vector<kr::Effect> effects = recorder.effects();
  // Four threads times 250 posts make 1000. The strictly rising sequence numbers checked below
  // also rule out two effects sharing one.
  ASSERT_EQ(effects.size(), 1000u);
  for (std::size_t i = 1; i < effects.size(); ++i) EXPECT_LT(effects[i - 1].sequence, effects[i].sequence);
}

}  // namespace
