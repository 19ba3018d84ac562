// Weak reads racing the release of the last strong reference on another thread: every read
// yields a live object or null, never one in teardown, and null once it has gone.
#include <gtest/gtest.h>

#include <atomic>

#include "LifecycleProbe.h"
#include "ThreadSupport.h"
#include "runtime/Weak.h"

namespace {

constexpr int kRounds = 300;
constexpr int kReaders = 4;

TEST(WeakReferenceRace, ReadsYieldALiveObjectOrNullWhileTheLastReferenceGoes) {
  ProbeRecord record;
  std::atomic<int> liveReads{0};
  for (int round = 0; round < kRounds; ++round) {
    kr::Strong<LifecycleProbe> probe = LifecycleProbe::make(record);
    kr::Weak<LifecycleProbe> weak(probe);
    std::atomic<int> readersStarted{0};
    std::atomic<bool> failed{false};
    test_support::runConcurrently(kReaders + 1, [&](int index) {
      if (index == kReaders) {
        // The releasing thread: let the readers get going, then drop the only strong reference.
        while (readersStarted.load(std::memory_order_acquire) < kReaders) std::this_thread::yield();
        probe.reset();
        return;
      }
      readersStarted.fetch_add(1, std::memory_order_acq_rel);
      // Until null comes back; the thread limit of runConcurrently bounds a read that never does.
      while (true) {
        kr::Strong<LifecycleProbe> read = weak.load();
        if (!read) break;
        if (!read->alive()) failed.store(true);
        liveReads.fetch_add(1, std::memory_order_relaxed);
      }
      if (weak.load()) failed.store(true);  // once null, always null
    });
    ASSERT_FALSE(failed.load()) << "round " << round;
    ASSERT_EQ(record.destroyedCount(), round + 1) << "destroyed exactly once, when the last reference went";
    EXPECT_EQ(weak.load().get(), nullptr);
  }
  EXPECT_GT(liveReads.load(), 0) << "the readers saw the object alive at least sometimes";
}

TEST(WeakReferenceRace, ReadersThatHoldTheObjectKeepItAliveUntilTheyLetGo) {
  ProbeRecord record;
  for (int round = 0; round < kRounds; ++round) {
    kr::Strong<LifecycleProbe> probe = LifecycleProbe::make(record);
    kr::Weak<LifecycleProbe> weak(probe);
    std::atomic<bool> failed{false};
    test_support::runConcurrently(kReaders + 1, [&](int index) {
      if (index == kReaders) {
        probe.reset();
        return;
      }
      if (kr::Strong<LifecycleProbe> held = weak.load()) {
        for (int i = 0; i < 100; ++i)
          if (!held->alive()) failed.store(true);
      }
    });
    ASSERT_FALSE(failed.load()) << "round " << round;
    ASSERT_EQ(record.destroyedCount(), round + 1);
  }
}

}  // namespace
