// Posting from several threads while observers come and go: every post reaches every observer
// that was there for the whole run, and nothing races.
#include <gtest/gtest.h>

#include <atomic>

#include "../runtime/ThreadSupport.h"
#include "notifycenter/ZBNotificationCenter.h"
#include "runtime/Autorelease.h"

namespace {

TEST(NotifyCenterThreads, PostsFromSeveralThreadsReachAStandingObserverWhileOthersComeAndGo) {
  constexpr int kThreads = 8;
  constexpr int kPosts = 200;
  ZBNotificationCenter* center = ZBNotificationCenterGetOskelNotifyCenter();
  std::atomic<int> received{0};
  uint64_t standing = kr::addNotifyObserver(center, KR_STR("test.threads"),
                                            [&](const kr::PostedNotification&) { received.fetch_add(1); });
  test_support::runConcurrently(kThreads, [&](int index) {
    kr::AutoreleaseScope scope;
    for (int post = 0; post < kPosts; ++post) {
      if (index % 2 == 0) {
        ZBNotificationCenterPostNotification(center, KR_STR("test.threads"), nullptr, nullptr, true);
      } else {
        uint64_t token = kr::addNotifyObserver(center, KR_STR("test.threads"), [](const kr::PostedNotification&) {});
        kr::removeNotifyObserver(center, token);
      }
    }
  });
  EXPECT_EQ(received.load(), kThreads / 2 * kPosts);
  kr::removeNotifyObserver(center, standing);
}

}  // namespace
