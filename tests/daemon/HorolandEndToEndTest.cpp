// The staged horoland program, started as its service manager starts it and stopped the same way.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <thread>

#include "support/Subprocess.h"

namespace {

using namespace std::chrono_literals;
using horoland_test::RunningProgram;

constexpr auto kGenerousWait = 30s;

// The writing thread's id in a log line: "<5>com.quorvane.timer:1[4242]: text".
pid_t writerOf(const std::string& line) {
  std::size_t open = line.find('[');
  std::size_t close = line.find("]: ");
  if (open == std::string::npos || close == std::string::npos || close < open) return -1;
  return static_cast<pid_t>(std::stol(line.substr(open + 1, close - open - 1)));
}

// Waits until the main thread sleeps; its counters then.
std::optional<horoland_test::ThreadCounters> whenAsleep(pid_t pid) {
  auto deadline = std::chrono::steady_clock::now() + kGenerousWait;
  while (std::chrono::steady_clock::now() < deadline) {
    auto counters = horoland_test::mainThreadCounters(pid);
    if (counters && counters->state == 'S') return counters;
    std::this_thread::sleep_for(10ms);
  }
  return std::nullopt;
}

void expectStoppedBySigterm(RunningProgram& program) {
  std::optional<int> status = program.stop(SIGTERM, kGenerousWait);
  ASSERT_TRUE(status) << "horoland did not end after SIGTERM";
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM) << "wait status " << *status;
  for (const std::string& line : program.lines()) {
    EXPECT_EQ(line.find("quit unexpectedly"), std::string::npos) << line;
    EXPECT_EQ(line.find("Sanitizer"), std::string::npos) << line;
  }
}

TEST(HorolandEndToEnd, StartsItsAgentOnAWorkerThreadStaysUpAcrossSlicesAndEndsOnSigterm) {
  RunningProgram horoland(KR_STAGED_HOROLAND, {});
  ASSERT_TRUE(horoland.started());

  std::optional<std::string> start = horoland.waitForLine("horoland starting...", kGenerousWait);
  ASSERT_TRUE(start) << "no start message";
  EXPECT_EQ(*start, "<5>com.quorvane.timer:1[" + std::to_string(horoland.pid()) + "]: horoland starting...");
  std::optional<std::string> agent = horoland.waitForLine("agent started", kGenerousWait);
  ASSERT_TRUE(agent) << "the agent did not say it started";
  EXPECT_EQ(agent->rfind("<5>", 0), 0u);
  EXPECT_NE(writerOf(*agent), horoland.pid()) << "the agent started on the main thread";

  // A slice lasts 10 seconds: the main thread sleeps, wakes when its slice is over, and the
  // program goes on with the next one instead of ending.
  auto asleep = whenAsleep(horoland.pid());
  ASSERT_TRUE(asleep);
  auto deadline = std::chrono::steady_clock::now() + kGenerousWait;
  bool woke = false;
  while (!woke && std::chrono::steady_clock::now() < deadline && horoland.running()) {
    std::this_thread::sleep_for(100ms);
    auto now = horoland_test::mainThreadCounters(horoland.pid());
    woke = now && now->voluntarySwitches > asleep->voluntarySwitches;
  }
  ASSERT_TRUE(woke) << "the main thread never woke for the end of its slice";
  ASSERT_TRUE(whenAsleep(horoland.pid())) << "the main thread did not go back to sleep";
  EXPECT_TRUE(horoland.running());

  expectStoppedBySigterm(horoland);
}

TEST(HorolandEndToEnd, LogSettingsThatDisableTheDefaultLevelSilenceOnlyTheStartMessage) {
  RunningProgram horoland(KR_STAGED_HOROLAND, {"KR_LOG_DISABLE=com.quorvane.timer:1=default"});
  ASSERT_TRUE(horoland.started());
  ASSERT_TRUE(horoland.waitForLine("agent started", kGenerousWait)) << "the agent did not say it started";
  for (const std::string& line : horoland.lines()) EXPECT_EQ(line.find("horoland starting"), std::string::npos);
  expectStoppedBySigterm(horoland);
}

}  // namespace
