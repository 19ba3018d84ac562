// The system log written from many threads at once.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "runtime/Autorelease.h"
#include "system/Log.h"
#include "system/LogCapture.h"

namespace {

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
  std::regex whole(R"(<5>com\.example\.threads:(\d)\[\d+\]: message \d+ of writer (\d))");
  int count = 0;
  while (std::getline(lines, line)) {
    std::smatch match;
    ASSERT_TRUE(std::regex_match(line, match, whole)) << line;
    EXPECT_EQ(match[1], match[2]);
    ++count;
  }
  EXPECT_EQ(count, kThreads * kMessages);
}

}  // namespace
