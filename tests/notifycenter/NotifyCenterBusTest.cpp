// The notify center on a bus of its own: the test starts a private dbus-daemon, names it in
// DBUS_SESSION_BUS_ADDRESS before the center is first used, and checks that posts cross to and
// from another process (notify_center_peer).
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "notifycenter/ZBNotificationCenter.h"
#include "runtime/Autorelease.h"
#include "system/LogCapture.h"

namespace {

// Exercises the notify center across processes, over a bus daemon started for this run. A global
// environment starts the daemon and exports its address before the first test, and the peer
// program inherits that address when a test launches it. The tests share the center of the
// process; those that observe it wait on a condition variable until the peer's post arrives, then
// remove their observer.
ZBNotificationCenter* center() { return ZBNotificationCenterGetOskelNotifyCenter(); }

// A private session bus for the whole run of the program.
class PrivateBus : public testing::Environment {
 public:
  void SetUp() override {
    // With --fork the daemon goes on in the background while the launched command ends, so pclose
    // below does not wait for the life of the bus. Both values go to descriptor 1, the pipe, and
    // are read as address first, then pid.
    std::FILE* daemon = popen("dbus-daemon --session --fork --print-address=1 --print-pid=1", "r");
    ASSERT_NE(daemon, nullptr);
    char address[512] = {};
    char pid[64] = {};
    bool read = std::fgets(address, sizeof address, daemon) && std::fgets(pid, sizeof pid, daemon);
    pclose(daemon);
    ASSERT_TRUE(read) << "dbus-daemon printed no address (is dbus-daemon installed? scripts/bootstrap installs it)";
    std::string text = address;
    // fgets keeps the line end, which must not become part of the address. If nothing but line
    // ends came, find_last_not_of gives npos, npos + 1 wraps to 0 and the text becomes empty.
    text.erase(text.find_last_not_of("\n") + 1);
    // The last argument replaces an address that is already set, so the tests stay off the user's
    // own session bus.
    setenv("DBUS_SESSION_BUS_ADDRESS", text.c_str(), 1);
    daemonPid_ = std::stoi(pid);
  }
  void TearDown() override {
    // The pid stays 0 when SetUp stopped early, and kill with pid 0 would signal the whole process
    // group of the test.
    if (daemonPid_ > 0) kill(daemonPid_, SIGTERM);
  }

 private:
  int daemonPid_ = 0;
};
// Its initializer registers the environment before main runs; GoogleTest then owns and deletes the
// object.
[[maybe_unused]] testing::Environment* const kPrivateBus = testing::AddGlobalTestEnvironment(new PrivateBus);

std::string peer(const std::string& arguments) { return std::string(KR_NOTIFY_CENTER_PEER) + " " + arguments; }

TEST(NotifyCenterOnTheBus, APostReachesAnObserverInAnotherProcess) {
  kr::AutoreleaseScope scope;
  std::FILE* observer = popen(peer("observe test.crossing 2>&1").c_str(), "r");
  ASSERT_NE(observer, nullptr);
  char line[256] = {};
  // Blocks until the peer has registered its observer. A post sent earlier could pass before
  // anyone listened for it.
  ASSERT_TRUE(std::fgets(line, sizeof line, observer));
  EXPECT_STREQ(line, "listening\n");
  ZBNotificationCenterPostNotification(center(), KR_STR("test.crossing"), nullptr, nullptr, true);
  EXPECT_TRUE(kr::notifyCenterReachesBus(center()));
  std::string rest;
  while (std::fgets(line, sizeof line, observer)) rest += line;
  // The loop above ends when the peer closes its output on exit. A peer that saw no post within
  // its 20 seconds exits with 1, which gives a status other than 0.
  int status = pclose(observer);
  EXPECT_EQ(rest, "received test.crossing\n");
  EXPECT_EQ(status, 0);
}

TEST(NotifyCenterOnTheBus, APostOfAnotherProcessReachesThisProcessOnceAndItsOwnPostsAreNotDeliveredTwice) {
  kr::AutoreleaseScope scope;
  std::mutex lock;
  std::condition_variable arrived;
  int fromPeer = 0, own = 0, ownFromBus = 0;
  uint64_t token = kr::addNotifyObserver(center(), nullptr, [&](const kr::PostedNotification& notification) {
    std::lock_guard<std::mutex> guard(lock);
    if (notification.name->text() == "test.from-peer" && notification.fromAnotherProcess) ++fromPeer;
    // An own post that came back over the bus would be counted in ownFromBus, apart from the
    // direct delivery.
    if (notification.name->text() == "test.own") (notification.fromAnotherProcess ? ownFromBus : own)++;
    arrived.notify_all();
  });
  // Posted before the peer even starts, so an echo from the bus has had its chance to arrive by
  // the time the wait below ends.
  ZBNotificationCenterPostNotification(center(), KR_STR("test.own"), nullptr, nullptr, true);
  ASSERT_EQ(std::system(peer("post test.from-peer").c_str()), 0);
  {
    std::unique_lock<std::mutex> guard(lock);
    // The predicate is tested before sleeping, so a post that arrived before this line is not
    // missed.
    EXPECT_TRUE(arrived.wait_for(guard, std::chrono::seconds(30), [&] { return fromPeer > 0; }));
    EXPECT_EQ(fromPeer, 1);
    EXPECT_EQ(own, 1);
    EXPECT_EQ(ownFromBus, 0);
  }
  // The callback refers to locals of this test, so it has to be gone before they are.
  kr::removeNotifyObserver(center(), token);
}

TEST(NotifyCenterOnTheBus, ASignalWithoutANameIsIgnoredWithALogLineAndTheNextPostStillArrives) {
  kr::AutoreleaseScope scope;
  kr::LogCapture capture;
  std::mutex lock;
  std::condition_variable arrived;
  std::vector<std::string> names;
  uint64_t token = kr::addNotifyObserver(center(), nullptr, [&](const kr::PostedNotification& notification) {
    if (!notification.fromAnotherProcess) return;
    std::lock_guard<std::mutex> guard(lock);
    names.push_back(notification.name->text());
    arrived.notify_all();
  });
  // The malformed signal goes first: once the good post behind it arrives, the bad one has been
  // passed over without stopping reception.
  ASSERT_EQ(std::system(peer("malformed").c_str()), 0);
  ASSERT_EQ(std::system(peer("post test.after-malformed").c_str()), 0);
  {
    std::unique_lock<std::mutex> guard(lock);
    EXPECT_TRUE(arrived.wait_for(guard, std::chrono::seconds(30), [&] { return !names.empty(); }));
    EXPECT_EQ(names, std::vector<std::string>{"test.after-malformed"});
  }
  kr::removeNotifyObserver(center(), token);
  bool said = false;
  // The text ends in a colon because a unique D-Bus connection name starts with one, as in ":1.5";
  // the rest differs from run to run.
  for (const std::string& text : capture.texts())
    said = said || text.starts_with("Ignored a notify-center signal without a name from :");
  EXPECT_TRUE(said);
}

}  // namespace
