#include "Subprocess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace horoland_test {
namespace {

std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> list;
  for (auto& s : strings) list.push_back(s.data());
  list.push_back(nullptr);
  return list;
}

std::string readAll(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
    if (n > 0) text.append(buffer, static_cast<std::size_t>(n));
  return text;
}

}  // namespace

CommandResult runCommand(const std::vector<std::string>& arguments) {
  CommandResult result;
  int out[2], err[2];
  if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  std::vector<std::string> copy = arguments;
  std::vector<char*> argv = pointers(copy);
  pid_t pid = -1;
  int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  ::close(err[1]);
  if (failed == 0) {
    // Standard error is read on a thread of its own, so that neither pipe fills up and blocks.
    std::thread errorReader([&] { result.err = readAll(err[0]); });
    result.out = readAll(out[0]);
    errorReader.join();
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  } else {
    result.err = std::string("cannot start ") + argv[0] + ": " + std::strerror(failed);
  }
  ::close(out[0]);
  ::close(err[0]);
  return result;
}

RunningProgram::RunningProgram(const std::string& program, const std::vector<std::string>& extraEnvironment) {
  int err[2];
  if (::pipe2(err, O_CLOEXEC) != 0) return;
  std::vector<std::string> environment;
  for (char** entry = environ; *entry; ++entry) environment.emplace_back(*entry);
  environment.insert(environment.end(), extraEnvironment.begin(), extraEnvironment.end());
  std::vector<char*> envp = pointers(environment);
  std::vector<std::string> arguments{program};
  std::vector<char*> argv = pointers(arguments);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  ::close(err[1]);
  errorPipe_ = err[0];
}

RunningProgram::~RunningProgram() {
  if (pid_ > 0 && !waitStatus_) stop(SIGKILL, std::chrono::seconds(30));
  if (errorPipe_ >= 0) ::close(errorPipe_);
}

bool RunningProgram::readMore(std::chrono::milliseconds bound) {
  pollfd ready{errorPipe_, POLLIN, 0};
  int count = ::poll(&ready, 1, static_cast<int>(bound.count()));
  if (count <= 0) return false;
  char buffer[4096];
  ssize_t n = ::read(errorPipe_, buffer, sizeof buffer);
  if (n <= 0) return false;
  partial_.append(buffer, static_cast<std::size_t>(n));
  std::size_t end;
  while ((end = partial_.find('\n')) != std::string::npos) {
    lines_.push_back(partial_.substr(0, end));
    partial_.erase(0, end + 1);
  }
  return true;
}

std::optional<std::string> RunningProgram::waitForLine(std::string_view text, std::chrono::milliseconds bound) {
  auto deadline = std::chrono::steady_clock::now() + bound;
  std::size_t looked = 0;
  while (true) {
    for (; looked < lines_.size(); ++looked)
      if (lines_[looked].find(text) != std::string::npos) return lines_[looked];
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || !readMore(left)) return std::nullopt;
  }
}

bool RunningProgram::running() {
  if (pid_ <= 0 || waitStatus_) return false;
  int status = 0;
  if (::waitpid(pid_, &status, WNOHANG) == pid_) {
    waitStatus_ = status;
    return false;
  }
  return true;
}

std::optional<int> RunningProgram::stop(int signal, std::chrono::milliseconds bound) {
  if (waitStatus_) return waitStatus_;
  if (pid_ <= 0) return std::nullopt;
  ::kill(pid_, signal);
  auto deadline = std::chrono::steady_clock::now() + bound;
  while (std::chrono::steady_clock::now() < deadline) {
    if (!running()) {
      while (readMore(std::chrono::milliseconds(0))) {
      }
      return waitStatus_;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(pid_, SIGKILL);
  int status = 0;
  ::waitpid(pid_, &status, 0);
  waitStatus_ = status;
  return std::nullopt;
}

std::optional<ThreadCounters> mainThreadCounters(pid_t pid) {
  std::string task = "/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid);
  std::ifstream stat(task + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  std::size_t paren = text.rfind(')');
  if (paren == std::string::npos || paren + 2 >= text.size()) return std::nullopt;
  ThreadCounters counters;
  counters.state = text[paren + 2];
  std::ifstream status(task + "/status");
  std::string line;
  while (std::getline(status, line)) {
    std::istringstream fields(line);
    std::string name;
    fields >> name;
    if (name == "voluntary_ctxt_switches:") fields >> counters.voluntarySwitches;
    if (name == "nonvoluntary_ctxt_switches:") fields >> counters.involuntarySwitches;
  }
  return counters;
}

}  // namespace horoland_test
