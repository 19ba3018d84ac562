// The alarm-and-timer daemon: the tour starts the staged horoland as its service manager would,
// shows what it logs while its agent comes up, and stops it with SIGTERM.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/EmbeddedPropertyList.h"
#include "hosts/tour/TourSection.h"

// Starts the staged daemon with its standard error on a pipe, reads that pipe until the expected
// lines arrive, then ends the process and judges how it ended. readUntil gathers the log lines,
// and mainThreadState looks at the process from outside through /proc. Every wait has a bound, so
// a daemon that hangs fails the section instead of stopping the tour. environ is declared here
// because POSIX leaves that to the program; it hands the tour's own environment to the child.
extern char** environ;

namespace {

using namespace std::chrono_literals;

// Reads lines from `fd` until one holds `text` or `bound` has passed; every line goes to `lines`.
bool readUntil(int fd, const std::string& text, std::chrono::milliseconds bound, std::string& partial,
               std::vector<std::string>& lines) {
  auto deadline = std::chrono::steady_clock::now() + bound;
  while (true) {
    // All lines gathered so far are searched before any waiting, those from an earlier call
    // included. If the agent's line arrived together with the starting line, the second call
    // returns at once.
    for (const std::string& line : lines)
      if (line.find(text) != std::string::npos) return true;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd ready{fd, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) return false;
    char buffer[1024];
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    // 0 means that the last write end is closed, normally because the daemon has ended, so no
    // further line can come.
    if (n <= 0) return false;
    partial.append(buffer, static_cast<std::size_t>(n));
    // Only complete lines are moved out. An unfinished tail stays in partial, which the caller
    // keeps, and is joined with the next read: "agent sta" and then "rted\n" become one line.
    for (std::size_t end; (end = partial.find('\n')) != std::string::npos; partial.erase(0, end + 1))
      lines.push_back(partial.substr(0, end));
  }
}

// The state letter follows the program name, which stands in parentheses and may itself hold
// spaces or parentheses, hence the search for the last one. In "123 (horoland) S 1" it is at index
// 13 and the state at 15. An unreadable file gives '?'.
char mainThreadState(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  std::size_t paren = text.rfind(')');
  return paren != std::string::npos && paren + 2 < text.size() ? text[paren + 2] : '?';
}

void daemonTour(kr::tour::Context& tour) {
  std::filesystem::path program = tour.staging() / "daemon" / "horoland";
  kr::Result<std::string> list = kr::readEmbeddedPropertyList(program.string());
  if (!list) {
    tour.fail("cannot read horoland's embedded property list: " + list.error().message());
    return;
  }
  nlohmann::json info = nlohmann::json::parse(*list, nullptr, false);
  tour.say("horoland carries its property list inside its program file: " +
           info.value("identifier", std::string("?")) + ", version " + info.value("version", std::string("?")) +
           ", kind " + info.value("kind", std::string("?")) + " (kr-info " + program.string() + " shows it all)");

  int pipe[2];
  // Close-on-exec keeps both pipe descriptors out of the started program. The copy that dup2 makes
  // as its standard error does not carry the flag and so survives.
  if (::pipe2(pipe, O_CLOEXEC) != 0) {
    tour.fail("cannot make a pipe for horoland's standard error");
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe[1], STDERR_FILENO);
  std::string path = program.string();
  char* argv[] = {path.data(), nullptr};
  pid_t pid = -1;
  int failed = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe[1]);
  // The tour's own write end is closed by now; while it stayed open, the read end would not report
  // the end of the stream when the daemon died. posix_spawn returns the error number itself, so 0
  // is success.
  if (failed != 0) {
    ::close(pipe[0]);
    tour.fail("cannot start " + path);
    return;
  }
  tour.say("started " + path + " as process " + std::to_string(pid) + ", the way its service unit starts it");

  std::string partial;
  std::vector<std::string> lines;
  bool started = readUntil(pipe[0], "horoland starting...", 10s, partial, lines);
  bool agent = started && readUntil(pipe[0], "agent started", 10s, partial, lines);
  for (const std::string& line : lines) tour.say("  it wrote: " + line);
  if (!started) tour.fail("horoland did not write \"horoland starting...\"");
  if (!agent) tour.fail("horoland's agent did not say that it started");
  if (started && agent) {
    tour.say("<5> is the default level; [" + std::to_string(pid) +
             "] is the main thread, and the agent's line comes from a worker thread of the high-priority queue");
  }
  // Up to 100 looks 10 ms apart, about one second in all. 'S' is an interruptible sleep. If it is
  // not seen, the sentence is left out and the section does not fail.
  for (int i = 0; i < 100 && mainThreadState(pid) != 'S'; ++i) std::this_thread::sleep_for(10ms);
  if (mainThreadState(pid) == 'S')
    tour.say("its main thread now sleeps in its run loop, which it runs in slices of 10 seconds");

  ::kill(pid, SIGTERM);
  int status = 0;
  pid_t ended = 0;
  // WNOHANG makes waitpid answer 0 while the process still runs, so this polls for about 5 seconds
  // (500 times 10 ms). An error gives -1, which also ends the loop and counts as not ended.
  for (int i = 0; i < 500 && ended == 0; ++i) {
    ended = ::waitpid(pid, &status, WNOHANG);
    if (ended == 0) std::this_thread::sleep_for(10ms);
  }
  if (ended != pid) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    tour.fail("horoland did not end within 5 seconds of SIGTERM");
  } else if (WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) {
    tour.say("sent SIGTERM: horoland ended by that signal, which its service unit counts as a clean stop; it wrote "
             "no end message, since its run loop never ended");
  } else {
    // The raw wait status is shown, not the exit code: on Linux an exit with code 1 appears as
    // 256.
    tour.fail("horoland ended otherwise than by SIGTERM (wait status " + std::to_string(status) + ")");
  }
  ::close(pipe[0]);
}

}  // namespace

KR_TOUR_SECTION(40, "Alarm-and-timer daemon: horoland", daemonTour);
