// horoland's program entry, driven slice by slice through a scripted run loop. The entry is the
// deliverable's own object file; only ZBRunLoopRunInMode is the script's, and the agent's class
// method is replaced for the test, so the real log, queues and runtime do the rest.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <climits>
#include <condition_variable>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "runtime/Autorelease.h"
#include "runtime/MethodReplacement.h"
#include "runtime/Weak.h"
#include "support/ScriptedRunLoop.h"
#include "system/GlobalQueue.h"
#include "system/LogCapture.h"
#include "system/LogSettings.h"
#include "system/RunLoop.h"
#include "timer/HLAgent.h"
#include "timer/HLLog.h"

namespace {

using horoland_test::SliceCall;
using horoland_test::SliceScript;

constexpr const char* kDaemonLog = "com.quorvane.timer:1";
constexpr auto kGenerousWait = std::chrono::seconds(30);

// What the replaced `agent` saw. The replacement is a plain function, so this is shared.
struct AgentStarts {
  std::mutex mutex;
  std::condition_variable changed;
  int calls = 0;
  int returned = 0;
  bool programReturned = false;
  bool gaveUpWaiting = false;
  bool startMessageWrittenBefore = false;
  KRQueue* queue = nullptr;
  pid_t thread = 0;
  const kr::LogCapture* capture = nullptr;
};
AgentStarts* agentStarts = nullptr;

bool hasText(const std::vector<kr::LoggedMessage>& messages, const std::string& text) {
  for (const auto& message : messages)
    if (message.text == text) return true;
  return false;
}

// Records the start and then holds the worker until the program entry has returned: if the
// entry waited for the agent-start closure, it would never return and this gives up.
HLAgent* recordAgentStart(KRObject*) {
  AgentStarts& starts = *agentStarts;
  std::unique_lock lock(starts.mutex);
  ++starts.calls;
  starts.queue = kr::currentQueue();
  starts.thread = ::gettid();
  starts.startMessageWrittenBefore = hasText(starts.capture->messages(), "horoland starting...");
  starts.changed.notify_all();
  if (!starts.changed.wait_for(lock, kGenerousWait, [&] { return starts.programReturned; })) starts.gaveUpWaiting = true;
  ++starts.returned;
  starts.changed.notify_all();
  return nullptr;
}

class HorolandProgram : public ::testing::Test {
 protected:
  HorolandProgram() {
    starts_.capture = &capture_;
    agentStarts = &starts_;
  }
  ~HorolandProgram() override { agentStarts = nullptr; }

  // Runs the program entry with `script`, then waits for the agent start to finish.
  int run(SliceScript script) {
    horoland_test::setSliceScript(std::move(script));
    int status = horoland_test::runProgram();
    std::unique_lock lock(starts_.mutex);
    starts_.programReturned = true;
    starts_.changed.notify_all();
    bool done = starts_.changed.wait_for(lock, kGenerousWait, [&] { return starts_.returned >= 1; });
    EXPECT_TRUE(done) << "the agent-start closure never ran";
    return status;
  }

  // A script that returns `results` one after the other and checks each slice's arguments.
  SliceScript resultsInTurn(std::vector<int32_t> results) {
    return {[results](const SliceCall& call) {
              EXPECT_EQ(call.mode, kZBRunLoopDefaultMode);
              EXPECT_EQ(call.seconds, 10.0);
              EXPECT_FALSE(call.returnAfterSourceHandled);
              if (call.index < results.size()) return results[call.index];
              ADD_FAILURE() << "slice " << call.index << " ran after the script's last result";
              return kZBRunLoopRunStopped;
            },
            {}};
  }

  std::vector<kr::LoggedMessage> daemonMessages() const {
    std::vector<kr::LoggedMessage> mine;
    for (auto& message : capture_.messages())
      if (message.logName == kDaemonLog) mine.push_back(message);
    return mine;
  }

  kr::LogCapture capture_;
  AgentStarts starts_;
  kr::ScopedMethodReplacement<HLAgent*()> agent_{HLAgent::classObject()->metaclass(), sel::agent, &recordAgentStart};
};

struct SliceResults {
  const char* name;
  std::vector<int32_t> results;  // the last one ends the loop
};
// Names the case in test output.
void PrintTo(const SliceResults& c, std::ostream* out) { *out << c.name; }

class HorolandSliceResults : public HorolandProgram, public ::testing::WithParamInterface<SliceResults> {};

TEST_P(HorolandSliceResults, OnlyFinishedOrStoppedEndTheLoopWithTheEndMessageAndStatusZero) {
  const std::vector<int32_t>& results = GetParam().results;
  EXPECT_EQ(run(resultsInTurn(results)), 0);
  EXPECT_EQ(horoland_test::slicesRun(), results.size());
  std::vector<kr::LoggedMessage> messages = daemonMessages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].text, "horoland starting...");
  EXPECT_EQ(messages[0].level, kr::LogLevel::Default);
  EXPECT_EQ(messages[1].text, "horoland quit unexpectedly");
  EXPECT_EQ(messages[1].level, kr::LogLevel::Error);
  EXPECT_EQ(starts_.calls, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Loop, HorolandSliceResults,
    ::testing::Values(SliceResults{"FinishedAtOnce", {1}}, SliceResults{"StoppedAtOnce", {2}},
                      SliceResults{"TimedOutThenFinished", {3, 1}}, SliceResults{"HandledSourceThenStopped", {4, 2}},
                      SliceResults{"ZeroThenFinished", {0, 1}}, SliceResults{"MinusOneThenStopped", {-1, 2}},
                      SliceResults{"OtherValuesThenFinished", {5, 100, -2, INT32_MIN, INT32_MAX, 1}},
                      SliceResults{"ManyTimeoutsThenStopped", {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HorolandProgram, ObjectsAutoreleasedInASliceGoWhenThatSliceEnds) {
  std::vector<kr::Weak<KRString>> probes;
  std::vector<std::size_t> pendingAtEntry;
  std::size_t pendingBefore = kr::pendingAutoreleaseCount();
  SliceScript script = resultsInTurn({3, 0, 4, 3, 1});
  script.during = [&](const SliceCall& call) {
    if (call.index > 0) {
      EXPECT_TRUE(probes.back().expired()) << "slice " << call.index - 1 << " left its object alive";
    }
    pendingAtEntry.push_back(kr::pendingAutoreleaseCount());
    probes.emplace_back(kr::autorelease(KRString::make("made during slice " + std::to_string(call.index))));
    EXPECT_FALSE(probes.back().expired());
  };
  EXPECT_EQ(run(std::move(script)), 0);
  EXPECT_TRUE(probes.back().expired());
  // Nothing piles up from slice to slice, and the outer scope is closed on the way out.
  for (std::size_t count : pendingAtEntry) EXPECT_EQ(count, pendingAtEntry.front());
  EXPECT_EQ(kr::pendingAutoreleaseCount(), pendingBefore);
}

TEST_F(HorolandProgram, TheAgentStartIsSubmittedOnceToTheHighPriorityQueueAfterTheStartMessageAndNotAwaited) {
  EXPECT_EQ(run(resultsInTurn({3, 3, 2})), 0);
  std::lock_guard lock(starts_.mutex);
  EXPECT_EQ(starts_.calls, 1);
  EXPECT_FALSE(starts_.gaveUpWaiting) << "the program entry waited for the agent-start closure";
  EXPECT_EQ(starts_.queue, kr::globalQueue(kr::kQueuePriorityHigh, 0));
  EXPECT_NE(starts_.thread, ::gettid());
  EXPECT_TRUE(starts_.startMessageWrittenBefore);
}

TEST_F(HorolandProgram, WithTheDefaultLevelDisabledThereIsNoStartMessageAndNothingElseChanges) {
  kr::ScopedLogLevelDisabled noDefault(kDaemonLog, kr::LogLevel::Default);
  EXPECT_EQ(run(resultsInTurn({3, 4, 1})), 0);
  EXPECT_EQ(horoland_test::slicesRun(), 3u);
  std::vector<kr::LoggedMessage> messages = daemonMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "horoland quit unexpectedly");
  EXPECT_EQ(starts_.calls, 1);
}

TEST_F(HorolandProgram, WithTheErrorLevelDisabledTheEndWritesNothingAndTheStatusIsStillZero) {
  kr::ScopedLogLevelDisabled noError(kDaemonLog, kr::LogLevel::Error);
  EXPECT_EQ(run(resultsInTurn({3, 2})), 0);
  EXPECT_EQ(horoland_test::slicesRun(), 2u);
  std::vector<kr::LoggedMessage> messages = daemonMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "horoland starting...");
}

TEST_F(HorolandProgram, TheEndMessageUsesALogObjectObtainedAfresh) {
  EXPECT_EQ(run(resultsInTurn({1})), 0);
  std::vector<kr::LoggedMessage> messages = daemonMessages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].category, "1");
  EXPECT_EQ(messages[1].category, "1");
  EXPECT_NE(messages[0].logSerial, messages[1].logSerial);
}

}  // namespace
