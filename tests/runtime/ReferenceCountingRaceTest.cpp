// Strong references copied and dropped on many threads at once: the counts stay exact, and
// the object is destroyed once, after the last reference on any thread has gone.
#include <gtest/gtest.h>

#include "LifecycleProbe.h"
#include "ThreadSupport.h"

namespace {

TEST(ReferenceCountingRace, ConcurrentCopiesAndReleasesDestroyOnceAtTheEnd) {
  constexpr int kThreads = 8;
  constexpr int kRounds = 20;
  ProbeRecord record;
  for (int round = 0; round < kRounds; ++round) {
    kr::Strong<LifecycleProbe> shared = LifecycleProbe::make(record);
    std::vector<kr::Strong<LifecycleProbe>> handed(kThreads, shared);
    shared.reset();
    std::atomic<bool> failed{false};
    test_support::runConcurrently(kThreads, [&](int index) {
      kr::Strong<LifecycleProbe> mine = std::move(handed[index]);
      for (int i = 0; i < 2000; ++i) {
        kr::Strong<LifecycleProbe> copy = mine;
        if (!copy || !copy->alive()) failed.store(true);
      }
    });
    ASSERT_FALSE(failed.load());
    ASSERT_EQ(record.destroyedCount(), round + 1);
  }
}

}  // namespace
