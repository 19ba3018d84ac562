// How little an idle horoland costs: CPU time and wake-ups of the whole staged program over a
// stretch of idle time, beside a bare epoll_wait loop with the same 10-second timeout.
//
//   horoland_idle_benchmark [--seconds N]     (30 by default)
//
// Both programs are started and left to settle (horoland until its agent's worker has ended),
// then measured over N seconds, every thread of the process included, also threads that start
// and end inside the stretch:
//   - CPU time from the process's CPU clock (clock_getcpuclockid), which the kernel keeps for the
//     whole process and to which a thread's time stays added after the thread has ended;
//   - context switches (a sleeping thread that wakes and sleeps again switches once) from a
//     software perf counter opened on every thread at the start with `inherit`, so that every
//     thread created later is counted too and its count is kept when it ends. This needs perf
//     events with kernel counting (root, or kernel.perf_event_paranoid at most 1).
// Not a test: run it by hand.
#include <fcntl.h>
#include <linux/perf_event.h>
#include <signal.h>
#include <spawn.h>
#include <sys/epoll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

constexpr double kGoalCpuMilliseconds = 0.2;
constexpr double kGoalWakeUpsPerSlice = 1.5;  // about one: the slice's own timeout
constexpr double kSliceSeconds = 10.0;

std::set<pid_t> threadsOf(pid_t pid) {
  std::set<pid_t> threads;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error))
    threads.insert(static_cast<pid_t>(std::atol(task.path().filename().c_str())));
  return threads;
}

// The CPU time of the whole process so far, every thread included, ended ones too.
long long processCpuNanoseconds(pid_t pid) {
  clockid_t clock;
  timespec now{};
  if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &now) != 0) return -1;
  return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

// Context switches of a process from the moment it was opened: one inherited counter on each
// thread that exists then; threads that those create are counted by their creator's counter.
class ProcessSwitchCounter {
 public:
  // A thread that another creates between the listing and the opening of its creator's
  // counter would be missed; the benchmark opens the counters once horoland has settled to its
  // one thread, when no other thread creates any.
  explicit ProcessSwitchCounter(pid_t pid) {
    for (pid_t thread : threadsOf(pid)) {
      perf_event_attr attr{};
      attr.size = sizeof attr;
      attr.type = PERF_TYPE_SOFTWARE;
      attr.config = PERF_COUNT_SW_CONTEXT_SWITCHES;
      attr.inherit = 1;
      int fd = static_cast<int>(syscall(SYS_perf_event_open, &attr, thread, -1, -1, PERF_FLAG_FD_CLOEXEC));
      if (fd < 0 && errno != ESRCH) {
        error_ = std::strerror(errno);
        return;
      }
      if (fd >= 0) descriptors_.push_back(fd);
    }
  }
  ~ProcessSwitchCounter() {
    for (int fd : descriptors_) close(fd);
  }
  ProcessSwitchCounter(const ProcessSwitchCounter&) = delete;
  ProcessSwitchCounter& operator=(const ProcessSwitchCounter&) = delete;

  const std::string& error() const { return error_; }

  long long count() const {
    long long total = 0;
    for (int fd : descriptors_) {
      std::uint64_t value = 0;
      if (read(fd, &value, sizeof value) == static_cast<ssize_t>(sizeof value)) total += static_cast<long long>(value);
    }
    return total;
  }

 private:
  std::vector<int> descriptors_;
  std::string error_;
};

pid_t start(const std::string& program, const char* argument) {
  std::string path = program;
  std::string extra = argument ? argument : "";
  char* argv[] = {path.data(), argument ? extra.data() : nullptr, nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

[[noreturn]] void bareEpollLoop() {
  int epoll = epoll_create1(EPOLL_CLOEXEC);
  epoll_event events[8];
  while (true) epoll_wait(epoll, events, 8, 10'000);
}

struct Figures {
  double cpuMilliseconds;
  long long switches;
  double switchesPerSlice;
  std::size_t threadsAtStart;
  std::size_t threadsAtEnd;
};

void print(const char* name, const Figures& figures) {
  std::printf("  %-22s CPU %8.3f ms, context switches %lld (%.2f per 10-second slice), threads %zu at the start, "
              "%zu at the end\n",
              name, figures.cpuMilliseconds, figures.switches, figures.switchesPerSlice, figures.threadsAtStart,
              figures.threadsAtEnd);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--bare-epoll-loop") == 0) bareEpollLoop();
  int seconds = 30;
  if (argc == 3 && std::strcmp(argv[1], "--seconds") == 0) seconds = std::atoi(argv[2]);
  if (seconds <= 0 || (argc != 1 && argc != 3)) {
    std::fprintf(stderr, "usage: %s [--seconds N]\n", argv[0]);
    return 2;
  }
  std::string self = std::filesystem::read_symlink("/proc/self/exe");
  pid_t horoland = start(HOROLAND_PROGRAM, nullptr);
  pid_t bare = start(self, "--bare-epoll-loop");
  if (horoland <= 0 || bare <= 0) {
    std::fprintf(stderr, "cannot start the programs\n");
    return 1;
  }
  auto stop = [&] {
    for (pid_t pid : {horoland, bare}) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  };
  // Settled: the agent has started and the worker thread that started it has ended (it ends
  // after a few idle seconds), so that the stretch measured is the steady idle state.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  for (int i = 0; i < 100 && threadsOf(horoland).size() > 1; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));

  std::size_t horolandThreads = threadsOf(horoland).size(), bareThreads = threadsOf(bare).size();
  ProcessSwitchCounter horolandSwitches(horoland), bareSwitches(bare);
  for (const ProcessSwitchCounter* counter : {&horolandSwitches, &bareSwitches})
    if (!counter->error().empty()) {
      std::fprintf(stderr,
                   "cannot count context switches with perf events (%s): run as root or with "
                   "kernel.perf_event_paranoid at most 1\n",
                   counter->error().c_str());
      stop();
      return 1;
    }
  long long horolandCpu = processCpuNanoseconds(horoland), bareCpu = processCpuNanoseconds(bare);
  long long horolandStart = horolandSwitches.count(), bareStart = bareSwitches.count();
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  long long horolandCpuEnd = processCpuNanoseconds(horoland), bareCpuEnd = processCpuNanoseconds(bare);
  long long horolandEnd = horolandSwitches.count(), bareEnd = bareSwitches.count();
  if (horolandCpu < 0 || bareCpu < 0 || horolandCpuEnd < 0 || bareCpuEnd < 0) {
    std::fprintf(stderr, "cannot read the programs' CPU clocks (did one end?)\n");
    stop();
    return 1;
  }
  double slices = seconds / kSliceSeconds;
  Figures horolandFigures{(horolandCpuEnd - horolandCpu) / 1e6, horolandEnd - horolandStart,
                          (horolandEnd - horolandStart) / slices, horolandThreads, threadsOf(horoland).size()};
  Figures bareFigures{(bareCpuEnd - bareCpu) / 1e6, bareEnd - bareStart, (bareEnd - bareStart) / slices,
                      bareThreads, threadsOf(bare).size()};
  stop();

  std::printf("Idle for %d s, whole process, every thread included:\n", seconds);
  print("horoland", horolandFigures);
  print("bare epoll_wait loop", bareFigures);
  bool cpuMet = horolandFigures.cpuMilliseconds <= kGoalCpuMilliseconds;
  bool wakeUpsMet = horolandFigures.switchesPerSlice <= kGoalWakeUpsPerSlice;
  std::printf("goal: CPU at most %.1f ms over the stretch: %.3f ms %s\n", kGoalCpuMilliseconds,
              horolandFigures.cpuMilliseconds, cpuMet ? "MET" : "MISSED");
  std::printf("goal: about one wake-up per 10-second slice (at most %.1f): %.2f %s\n", kGoalWakeUpsPerSlice,
              horolandFigures.switchesPerSlice, wakeUpsMet ? "MET" : "MISSED");
  return 0;
}
