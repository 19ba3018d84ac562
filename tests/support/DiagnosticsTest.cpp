/*
 * Checks where a reported diagnostic line ends up: in the innermost live recorder, in a replaced
 * sink, or on standard error when neither is in place. Sinks and recorders affect the whole
 * process, so each test puts back what it changed, by scope or by hand. The last test reports from
 * several threads at once and checks that lines are neither lost nor mixed.
 */
#include "support/Diagnostics.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using testing::ElementsAre;

TEST(Diagnostics, ARecorderCollectsLinesUntilItGoes) {
  kr::DiagnosticRecorder outer;
  kr::reportDiagnostic("first");
  {
    kr::DiagnosticRecorder inner;
    kr::reportDiagnostic("second");
    // The inner recorder takes over rather than sharing: "second" is missing from outer's lines
    // below, and "third" reaches outer again once inner has gone.
    EXPECT_THAT(inner.lines(), ElementsAre("second"));
  }
  kr::reportDiagnostic("third");
  EXPECT_THAT(outer.lines(), ElementsAre("first", "third"));
  EXPECT_EQ(outer.text(), "first\nthird\n");
}

TEST(Diagnostics, WithoutARecorderLinesGoToStandardError) {
  testing::internal::CaptureStderr();
  kr::reportDiagnostic("KRBundle: a line for standard error");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "KRBundle: a line for standard error\n");
}

TEST(Diagnostics, AReplacedSinkIsGivenBackWhenReplacedAgain) {
  std::vector<std::string> seen;
  // The sink gets a string_view, so the line is copied into a string before it is kept.
  kr::DiagnosticSink previous = kr::replaceDiagnosticSink([&](std::string_view line) { seen.emplace_back(line); });
  kr::reportDiagnostic("to the new sink");
  // Puts the former sink back before seen goes out of scope, since the lambda refers to it. The
  // replaced sink comes back still callable.
  kr::DiagnosticSink mine = kr::replaceDiagnosticSink(std::move(previous));
  ASSERT_TRUE(mine);
  mine("called directly");
  EXPECT_THAT(seen, ElementsAre("to the new sink", "called directly"));
}

TEST(Diagnostics, LinesFromManyThreadsArriveWhole) {
  kr::DiagnosticRecorder recorder;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // t is captured by value because the loop goes on changing it while the thread runs.
    threads.emplace_back([t] {
      for (int i = 0; i < 100; ++i) kr::reportDiagnostic("thread " + std::to_string(t));
    });
  }
  for (std::thread& thread : threads) thread.join();
  std::vector<std::string> lines = recorder.lines();
  // 4 threads with 100 lines each make 400.
  ASSERT_EQ(lines.size(), 400u);
  // MatchesRegex has to match the whole line, so two lines run together or a line cut short would
  // fail.
  for (const std::string& line : lines) EXPECT_THAT(line, testing::MatchesRegex("thread [0-3]"));
}

}  // namespace
