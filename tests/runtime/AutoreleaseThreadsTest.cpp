// Autorelease scopes belong to their thread: an object autoreleased on one thread goes into
// that thread's innermost scope, and an autorelease with no scope open is reported and kept
// until the thread ends.
#include <gtest/gtest.h>

#include "LifecycleProbe.h"
#include "ThreadSupport.h"
#include "runtime/Autorelease.h"

namespace {

TEST(AutoreleaseThreads, EachThreadDrainsIntoItsOwnInnermostScope) {
  ProbeRecord record;
  kr::AutoreleaseScope mainScope;
  std::size_t mainPending = kr::pendingAutoreleaseCount();
  test_support::runConcurrently(4, [&](int index) {
    kr::AutoreleaseScope scope;
    for (int i = 0; i < 100; ++i) kr::autorelease(LifecycleProbe::make(record, "thread " + std::to_string(index)));
    EXPECT_EQ(kr::pendingAutoreleaseCount(), 100u) << "only this thread's objects";
  });
  EXPECT_EQ(record.destroyedCount(), 400) << "released when each thread's scope closed, not the main thread's";
  EXPECT_EQ(kr::pendingAutoreleaseCount(), mainPending);
}

TEST(AutoreleaseThreads, WithNoScopeOpenIsReportedAndKeptUntilTheThreadEnds) {
  ProbeRecord record;
  testing::internal::CaptureStderr();
  bool aliveBeforeThreadEnd = false;
  test_support::runOnNewThread([&] {
    LifecycleProbe* probe = kr::autorelease(LifecycleProbe::make(record, "unscoped"));
    aliveBeforeThreadEnd = probe->alive() && record.destroyedCount() == 0;
  });
  std::string diagnostics = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(aliveBeforeThreadEnd) << "not released at once";
  EXPECT_EQ(record.destroyedCount(), 1) << "released when its thread ended";
  EXPECT_NE(diagnostics.find("autorelease of an instance of LifecycleProbe with no autorelease scope open on this "
                             "thread; it is kept until the thread ends"),
            std::string::npos)
      << diagnostics;
}

// The buffer keeps its room after the thread's last scope closes (here grown past its first
// size); an autorelease then is still one with no scope open.
TEST(AutoreleaseThreads, AfterTheLastScopeClosesIsStillReported) {
  ProbeRecord record;
  testing::internal::CaptureStderr();
  int destroyedWhenScopeClosed = -1;
  bool unscopedAliveBeforeThreadEnd = false;
  test_support::runOnNewThread([&] {
    {
      kr::AutoreleaseScope scope;
      for (int i = 0; i < 300; ++i) kr::autorelease(LifecycleProbe::make(record, "scoped"));
    }
    destroyedWhenScopeClosed = record.destroyedCount();
    LifecycleProbe* probe = kr::autorelease(LifecycleProbe::make(record, "unscoped"));
    unscopedAliveBeforeThreadEnd = probe->alive();
  });
  std::string diagnostics = testing::internal::GetCapturedStderr();
  EXPECT_EQ(destroyedWhenScopeClosed, 300);
  EXPECT_TRUE(unscopedAliveBeforeThreadEnd);
  EXPECT_EQ(record.destroyedCount(), 301) << "the unscoped one released when its thread ended";
  EXPECT_NE(diagnostics.find("with no autorelease scope open on this thread"), std::string::npos) << diagnostics;
}

TEST(AutoreleaseThreads, AnUnscopedAutoreleaseDoesNotLandInAScopeOfAnotherThread) {
  ProbeRecord record;
  kr::AutoreleaseScope mainScope;
  testing::internal::CaptureStderr();
  test_support::runOnNewThread([&] { kr::autorelease(LifecycleProbe::make(record)); });
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(record.destroyedCount(), 1);
}

}  // namespace
