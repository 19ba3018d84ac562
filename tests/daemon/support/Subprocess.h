// Starting programs from tests: a finished command with its output, or a running program whose
// standard error is read line by line. Every wait is bounded, so a hang fails the test.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace horoland_test {

struct CommandResult {
  int exitStatus = -1;  // -1 when the command did not exit normally
  std::string out;
  std::string err;
};

// Runs `arguments` (the first is the program's path) to its end.
CommandResult runCommand(const std::vector<std::string>& arguments);

class RunningProgram {
 public:
  // Starts `program` with the environment of the test plus `extraEnvironment` ("NAME=value").
  RunningProgram(const std::string& program, const std::vector<std::string>& extraEnvironment);
  ~RunningProgram();  // kills the program if it still runs
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  pid_t pid() const { return pid_; }
  bool started() const { return pid_ > 0; }
  // The first line of standard error, from the start, that holds `text`; nullopt when none
  // came within `bound` or the program closed its standard error.
  std::optional<std::string> waitForLine(std::string_view text, std::chrono::milliseconds bound);
  // Every line read so far.
  const std::vector<std::string>& lines() const { return lines_; }
  // True while the program has not ended.
  bool running();
  // Sends `signal` and waits (bounded) for the end; the wait status, or nullopt on time-out.
  std::optional<int> stop(int signal, std::chrono::milliseconds bound);

 private:
  bool readMore(std::chrono::milliseconds bound);
  pid_t pid_ = -1;
  int errorPipe_ = -1;
  std::string partial_;
  std::vector<std::string> lines_;
  std::optional<int> waitStatus_;
};

// A field of /proc/<pid>/task/<pid>/... of the program's main thread.
struct ThreadCounters {
  char state = '?';                 // R, S, D, ... from stat
  long long voluntarySwitches = 0;  // from status
  long long involuntarySwitches = 0;
};
std::optional<ThreadCounters> mainThreadCounters(pid_t pid);

}  // namespace horoland_test
