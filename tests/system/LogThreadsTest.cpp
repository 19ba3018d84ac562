// The system log written from many threads at once.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "runtime/Autorelease.h"
#include "system/Log.h"
#include "system/LogCapture.h"
#include "system/LogObserver.h"

namespace {

// Writer threads that each have their own log object write at the same moment, and the totals are
// checked once they are joined. The first test reads both the capture and standard error to see
// that no line is lost or mixed with another. The second registers an observer that counts its
// calls, its overlaps and the calls made on the writing thread in atomics. Results are read only
// after the joins, because the counts are not final before then.
TEST(LogThreads, MessagesFromManyThreadsAllArriveAsWholeLines) {
  constexpr int kThreads = 8;
  constexpr int kMessages = 200;
  kr::LogCapture capture;
  testing::internal::CaptureStderr();
  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t)
    writers.emplace_back([t] {
      kr::AutoreleaseScope scope;
      kr::Strong<KRLog> log = kr::logCreate("com.example.threads", std::to_string(t));
      for (int i = 0; i < kMessages; ++i) kr::logWrite(log, kr::LogLevel::Default, "message %d of writer %d", i, t);
    });
  for (auto& writer : writers) writer.join();
  std::string written = testing::internal::GetCapturedStderr();

  EXPECT_EQ(capture.messages().size(), static_cast<std::size_t>(kThreads * kMessages));
  std::istringstream lines(written);
  std::string line;
  // One digit is enough for each captured group because the writers are numbered 0 to 7; a tenth
  // writer or more would need \d+ here.
  std::regex whole(R"(<5>com\.example\.threads:(\d)\[\d+\]: message \d+ of writer (\d))");
  int count = 0;
  while (std::getline(lines, line)) {
    std::smatch match;
    ASSERT_TRUE(std::regex_match(line, match, whole)) << line;
    // The writer's number is both the log's category and the last argument, so a line spliced from
    // two writers, say category 3 with "of writer 5", fails here.
    EXPECT_EQ(match[1], match[2]);
    ++count;
  }
  EXPECT_EQ(count, kThreads * kMessages);
}

}  // namespace

namespace {

// An observer sees each line on the writing thread as it is written, one call at a time, and
// no more once it is removed.
TEST(LogObservers, SeeEachLineOnItsWritingThreadOneCallAtATimeUntilRemoved) {
  constexpr int kThreads = 4;
  constexpr int kMessages = 100;
  std::atomic<int> inside{0};
  std::atomic<int> overlapping{0};
  std::atomic<int> seen{0};
  std::atomic<int> onWriter{0};
  uint64_t observer = kr::addLogObserver([&](const kr::LoggedMessage& message) {
    // fetch_add returns the earlier value, so anything but 0 means another call is still between
    // this line and the fetch_sub.
    if (inside.fetch_add(1) != 0) overlapping.fetch_add(1);
    if (message.thread == static_cast<pid_t>(gettid())) onWriter.fetch_add(1);
    seen.fetch_add(1);
    inside.fetch_sub(1);
  });
  testing::internal::CaptureStderr();
  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t)
    writers.emplace_back([] {
      kr::AutoreleaseScope scope;
      kr::Strong<KRLog> log = kr::logCreate("com.example.observed", "1");
      for (int i = 0; i < kMessages; ++i) kr::logWrite(log, kr::LogLevel::Default, "line %d", i);
    });
  for (auto& writer : writers) writer.join();
  kr::removeLogObserver(observer);
  // An observer still registered at this point would bring seen to 401 instead of 400.
  kr::logWrite(kr::defaultLog(), kr::LogLevel::Default, "after removal");
  testing::internal::GetCapturedStderr();

  EXPECT_EQ(seen.load(), kThreads * kMessages);
  EXPECT_EQ(onWriter.load(), kThreads * kMessages);
  EXPECT_EQ(overlapping.load(), 0);
}

}  // namespace
