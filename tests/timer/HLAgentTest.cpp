// The timer library's agent and log categories.
#include <gtest/gtest.h>

#include <unistd.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "runtime/Autorelease.h"
#include "runtime/Send.h"
#include "system/LogCapture.h"
#include "system/RunLoop.h"
#include "timer/HLAgent.h"
#include "timer/HLLog.h"

namespace {

// Asks for the agent from several threads at once and checks that they share one object, that it
// logs its start once, and that a write to its request port is handled by the main run loop. The
// loop is shown to be empty first, so whatever it reports later comes from the agent's source. The
// remaining tests ask for logs by category number and compare names, serials and the fallback that
// a negative number gets.
TEST(HLAgent, ComesIntoBeingOnceAndServesItsRequestsOnTheMainRunLoop) {
  kr::AutoreleaseScope scope;
  kr::LogCapture capture;
  // Nothing in the main loop's default mode before the agent: a look finds it finished.
  ASSERT_EQ(ZBRunLoopRunInMode(kZBRunLoopDefaultMode, 0, false), kZBRunLoopRunFinished);

  constexpr int kCallers = 8;
  // Sized before any thread starts, so the vector never reallocates and each thread writes only
  // its own slot without a lock.
  std::vector<HLAgent*> agents(kCallers);
  std::vector<std::thread> callers;
  for (int i = 0; i < kCallers; ++i)
    callers.emplace_back([&agents, i] {
      kr::AutoreleaseScope callerScope;
      agents[i] = kr::send(HLAgent::classObject(), sel::agent);
    });
  // Joining comes before any slot or log message is read, so every caller's write is finished and
  // visible.
  for (auto& caller : callers) caller.join();
  ASSERT_NE(agents[0], nullptr);
  for (HLAgent* agent : agents) EXPECT_EQ(agent, agents[0]);

  std::vector<kr::LoggedMessage> started;
  for (auto& message : capture.messages())
    if (message.text.find("agent started") != std::string::npos) started.push_back(message);
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].logName, "com.quorvane.timer:2");
  EXPECT_NE(started[0].thread, ::gettid()) << "the agent started on a caller's thread, not the main one";

  // Its request port is a source of the main loop now: the loop no longer finishes, and a
  // request is served there.
  EXPECT_EQ(ZBRunLoopRunInMode(kZBRunLoopDefaultMode, 0, false), kZBRunLoopRunTimedOut);
  // The value written is a count, not a message: one write of 2 takes requestsServed() from 0 to
  // 2.
  uint64_t requests = 2;
  ASSERT_EQ(::write(agents[0]->requestPort(), &requests, sizeof requests), 8);
  // The 60 seconds are only a ceiling; passing true makes the loop return as soon as one source
  // has been handled.
  EXPECT_EQ(ZBRunLoopRunInMode(kZBRunLoopDefaultMode, 60, true), kZBRunLoopRunHandledSource);
  EXPECT_EQ(agents[0]->requestsServed(), 2u);
}

TEST(HLLogForCategory, HandsBackANewLogOfTheNumberedCategoryEachTime) {
  kr::AutoreleaseScope scope;
  KRLog* first = HLLogForCategory(1);
  KRLog* again = HLLogForCategory(1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->name(), "com.quorvane.timer:1");
  EXPECT_EQ(first->subsystem(), kHLLogSubsystem);
  // Both logs carry the same name, so the serial is what tells two objects apart.
  EXPECT_NE(first->serial(), again->serial());
  // Zero is still a valid category; only below it does the fallback of the next test begin.
  EXPECT_EQ(HLLogForCategory(0)->name(), "com.quorvane.timer:0");
}

TEST(HLLogForCategory, ANegativeCategoryIsReportedAndGivesTheDefaultLog) {
  kr::AutoreleaseScope scope;
  testing::internal::CaptureStderr();
  KRLog* log = HLLogForCategory(-3);
  std::string reported = testing::internal::GetCapturedStderr();
  EXPECT_EQ(log, kr::defaultLog());
  EXPECT_NE(reported.find("-3 is not a category"), std::string::npos) << reported;
}

}  // namespace
