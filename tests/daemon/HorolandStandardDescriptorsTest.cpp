// horoland started the way a careless service manager or a shell might start it: with standard
// error a pipe that nobody reads any more, or with descriptors 0 to 2 closed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "support/Subprocess.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;

constexpr auto kGenerousWait = 30s;

struct StartCase {
  const char* name;
  // Adds the file actions that make the program's descriptors 0 to 2 as the case has them.
  std::function<void(posix_spawn_file_actions_t&, int brokenPipe)> arrange;
};
void PrintTo(const StartCase& c, std::ostream* out) { *out << c.name; }

class HorolandStartedOddly : public testing::TestWithParam<StartCase> {};

bool waitUntilAsleep(pid_t pid) {
  auto deadline = std::chrono::steady_clock::now() + kGenerousWait;
  while (std::chrono::steady_clock::now() < deadline) {
    auto counters = horoland_test::mainThreadCounters(pid);
    if (!counters) return false;
    if (counters->state == 'S') return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

std::optional<int> endedStatus(pid_t pid, std::chrono::milliseconds bound) {
  auto deadline = std::chrono::steady_clock::now() + bound;
  do {
    int status = 0;
    pid_t ended = ::waitpid(pid, &status, WNOHANG);
    if (ended == pid) return status;
    std::this_thread::sleep_for(10ms);
  } while (std::chrono::steady_clock::now() < deadline);
  return std::nullopt;
}

TEST_P(HorolandStartedOddly, KeepsServingAndWritesNoLogLineIntoItsOwnFiles) {
  int pipe[2];
  ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
  ::close(pipe[0]);  // the reader is gone before the first line is written
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  GetParam().arrange(actions, pipe[1]);
  std::string program = KR_STAGED_HOROLAND;
  char* argv[] = {program.data(), nullptr};
  pid_t pid = -1;
  int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe[1]);
  ASSERT_EQ(failed, 0);

  // By the time its main thread sleeps in the run loop, horoland has written its start line.
  bool asleep = waitUntilAsleep(pid);
  std::optional<int> early = endedStatus(pid, 0ms);
  EXPECT_FALSE(early) << "horoland ended with wait status " << *early;
  EXPECT_TRUE(asleep);
  for (int descriptor = 0; descriptor <= 2 && !early; ++descriptor) {
    std::error_code error;
    std::filesystem::path target =
        std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/fd/" + std::to_string(descriptor), error);
    EXPECT_FALSE(error) << "descriptor " << descriptor << " is not open";
    EXPECT_TRUE(target == "/dev/null" || target.string().rfind("pipe:", 0) == 0)
        << "descriptor " << descriptor << " is " << target;
  }

  if (!early) ::kill(pid, SIGTERM);
  std::optional<int> status = early ? early : endedStatus(pid, kGenerousWait);
  if (!status) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
  ASSERT_TRUE(status) << "horoland did not end after SIGTERM";
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM) << "wait status " << *status;
}

INSTANTIATE_TEST_SUITE_P(
    Starts, HorolandStartedOddly,
    testing::Values(
        StartCase{"StandardErrorAPipeWithoutReader",
                  [](posix_spawn_file_actions_t& actions, int brokenPipe) {
                    posix_spawn_file_actions_adddup2(&actions, brokenPipe, STDERR_FILENO);
                  }},
        StartCase{"DescriptorsZeroToTwoClosed",
                  [](posix_spawn_file_actions_t& actions, int) {
                    for (int descriptor = 0; descriptor <= 2; ++descriptor)
                      posix_spawn_file_actions_addclose(&actions, descriptor);
                  }},
        StartCase{"OnlyStandardErrorClosed",
                  [](posix_spawn_file_actions_t& actions, int) {
                    posix_spawn_file_actions_addclose(&actions, STDERR_FILENO);
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
