// The notify center within one process, with no bus to reach (the test names a bus that does
// not exist): observers get every post of their name at once, and the log says once that the
// bus is unreachable.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/KRNumber.h"
#include "notifycenter/ZBNotificationCenter.h"
#include "runtime/Autorelease.h"
#include "system/LogCapture.h"

namespace {

// Checks delivery inside one process: callbacks append what they get to a Seen record, and the
// tests look at it straight after posting, without waiting. The tests share the center of the
// process, so they post under names of their own and take their observers away again. A global
// environment captures the log from before the first test, because the message about the
// unreachable bus is expected once per process and an earlier test may already have caused it.
ZBNotificationCenter* center() { return ZBNotificationCenterGetOskelNotifyCenter(); }

// Everything the log writes during the whole run of the program, whichever tests run.
class WholeRunLog : public testing::Environment {
 public:
  void SetUp() override { capture = std::make_unique<kr::LogCapture>(); }
  // Ends the capture while the program is still running normally, not during the destruction of
  // statics at exit.
  void TearDown() override { capture.reset(); }
  static inline std::unique_ptr<kr::LogCapture> capture;
};
[[maybe_unused]] testing::Environment* const kWholeRunLog = testing::AddGlobalTestEnvironment(new WholeRunLog);

// The two lists run in parallel: posts[i] was delivered on threads[i]. They are filled without a
// lock, which relies on delivery on the posting thread.
struct Seen {
  std::vector<kr::PostedNotification> posts;
  std::vector<std::thread::id> threads;
};

// A null name observes posts of every name. The callback keeps a reference to `seen`, so the token
// has to be removed before that record goes out of scope.
uint64_t observe(KRString* name, Seen& seen) {
  return kr::addNotifyObserver(center(), name, [&seen](const kr::PostedNotification& notification) {
    seen.posts.push_back(notification);
    seen.threads.push_back(std::this_thread::get_id());
  });
}

TEST(NotifyCenter, DeliversAPostAtOnceToTheObserversOfItsNameAndOfEveryName) {
  kr::AutoreleaseScope scope;
  Seen ofName, ofEvery, ofOther;
  uint64_t tokens[] = {observe(KR_STR("test.changed"), ofName), observe(nullptr, ofEvery),
                       observe(KR_STR("test.other"), ofOther)};
  int object = 0;
  kr::Strong<KRDictionary> info = KRDictionary::make({{KR_STR("count"), KRNumber::make(2).get()}});
  // The name is built here instead of reusing the observer's literal, so the test doesn't lean on
  // both sides holding the same string object.
  ZBNotificationCenterPostNotification(center(), KRString::make("test.changed").get(), &object, info, false);
  // The post has arrived by the time the call returns, although it was made with false for
  // immediate delivery. Asserted, because the lines below index the first element.
  ASSERT_EQ(ofName.posts.size(), 1u);
  EXPECT_EQ(ofName.posts[0].name->text(), "test.changed");
  EXPECT_EQ(ofName.posts[0].object, &object);
  // Compares pointers: the observer gets the very dictionary that was posted, not a copy.
  EXPECT_EQ(ofName.posts[0].userInfo.get(), info.get());
  EXPECT_FALSE(ofName.posts[0].deliverImmediately);
  EXPECT_FALSE(ofName.posts[0].fromAnotherProcess);
  EXPECT_EQ(ofName.threads[0], std::this_thread::get_id());
  EXPECT_EQ(ofEvery.posts.size(), 1u);
  EXPECT_TRUE(ofOther.posts.empty());
  for (uint64_t token : tokens) kr::removeNotifyObserver(center(), token);
}

TEST(NotifyCenter, ARemovedObserverIsNotCalledAgain) {
  kr::AutoreleaseScope scope;
  Seen seen;
  uint64_t token = observe(KR_STR("test.removed"), seen);
  ZBNotificationCenterPostNotification(center(), KR_STR("test.removed"), nullptr, nullptr, true);
  kr::removeNotifyObserver(center(), token);
  ZBNotificationCenterPostNotification(center(), KR_STR("test.removed"), nullptr, nullptr, true);
  EXPECT_EQ(seen.posts.size(), 1u);
}

TEST(NotifyCenter, ANullCenterOrNamePostsNothing) {
  kr::AutoreleaseScope scope;
  Seen seen;
  // An observer of every name would notice a post that got through under whatever name.
  uint64_t token = observe(nullptr, seen);
  ZBNotificationCenterPostNotification(nullptr, KR_STR("test.null"), nullptr, nullptr, true);
  ZBNotificationCenterPostNotification(center(), nullptr, nullptr, nullptr, true);
  EXPECT_TRUE(seen.posts.empty());
  kr::removeNotifyObserver(center(), token);
}

TEST(NotifyCenter, AnObserverMayPostAndRemoveItself) {
  kr::AutoreleaseScope scope;
  Seen second;
  uint64_t secondToken = observe(KR_STR("test.second"), second);
  // Declared ahead of the registration because the callback needs the token that the registration
  // returns. It is captured by reference and read when the callback runs, by which time it is set.
  uint64_t firstToken = 0;
  firstToken = kr::addNotifyObserver(center(), KR_STR("test.first"), [&](const kr::PostedNotification&) {
    ZBNotificationCenterPostNotification(center(), KR_STR("test.second"), nullptr, nullptr, true);
    kr::removeNotifyObserver(center(), firstToken);
  });
  ZBNotificationCenterPostNotification(center(), KR_STR("test.first"), nullptr, nullptr, true);
  // The first post reaches the callback, which posts "test.second" and removes itself. This one
  // finds no observer left, so the second record stays at 1. A center that held a plain lock
  // during callbacks would hang on the first post.
  ZBNotificationCenterPostNotification(center(), KR_STR("test.first"), nullptr, nullptr, true);
  EXPECT_EQ(second.posts.size(), 1u);
  kr::removeNotifyObserver(center(), secondToken);
}

TEST(NotifyCenter, WithoutABusStillDeliversAndSaysSoOnceInTheLog) {
  kr::AutoreleaseScope scope;
  Seen seen;
  uint64_t token = observe(KR_STR("test.nobus"), seen);
  for (int post = 0; post < 3; ++post)
    ZBNotificationCenterPostNotification(center(), KR_STR("test.nobus"), nullptr, nullptr, true);
  EXPECT_EQ(seen.posts.size(), 3u);
  EXPECT_FALSE(kr::notifyCenterReachesBus(center()));
  int said = 0;
  // The whole run is searched, not just these three posts, since the first attempt to reach the
  // bus may belong to another test.
  for (const kr::LoggedMessage& message : WholeRunLog::capture->messages())
    if (message.text.find("cannot reach the bus") != std::string::npos) {
      ++said;
      EXPECT_EQ(message.level, kr::LogLevel::Error);
    }
  EXPECT_EQ(said, 1) << "said once in the life of the process";
  kr::removeNotifyObserver(center(), token);
}

}  // namespace
