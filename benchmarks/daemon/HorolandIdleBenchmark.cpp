// How little an idle horoland costs: CPU time and wake-ups of the staged program over a stretch
// of idle time, beside a bare epoll_wait loop with the same 10-second timeout.
//
//   horoland_idle_benchmark [--seconds N]     (30 by default)
//
// Both programs are started, left to settle (horoland until its agent's worker has ended), then measured over N seconds from
// /proc/<pid>/task/*/schedstat (CPU time of every thread) and the main thread's context-switch
// counts (a sleeping thread that wakes and sleeps again switches once). Not a test: run it by hand.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/epoll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

extern char** environ;

namespace {

struct Sample {
  long long processCpuNanoseconds = 0;
  long long mainCpuNanoseconds = 0;
  long long mainSwitches = 0;  // voluntary and involuntary
  int threads = 0;
};

long long firstNumber(const std::string& path) {
  std::ifstream file(path);
  long long value = 0;
  file >> value;
  return value;
}

Sample sample(pid_t pid) {
  Sample s;
  std::string base = "/proc/" + std::to_string(pid) + "/task";
  for (const auto& task : std::filesystem::directory_iterator(base)) {
    long long cpu = firstNumber(task.path() / "schedstat");
    s.processCpuNanoseconds += cpu;
    ++s.threads;
    if (task.path().filename() == std::to_string(pid)) {
      s.mainCpuNanoseconds = cpu;
      std::ifstream status(task.path() / "status");
      std::string line;
      while (std::getline(status, line)) {
        std::istringstream fields(line);
        std::string name;
        long long count = 0;
        fields >> name >> count;
        if (name == "voluntary_ctxt_switches:" || name == "nonvoluntary_ctxt_switches:") s.mainSwitches += count;
      }
    }
  }
  return s;
}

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

void report(const char* name, const Sample& before, const Sample& after, double seconds) {
  double slices = seconds / 10.0;
  long long wakeUps = after.mainSwitches - before.mainSwitches;
  std::printf("%-22s CPU %8.3f ms (main thread %8.3f ms), main-thread wake-ups %lld, %.2f per 10-second slice, "
              "%d threads\n",
              name, (after.processCpuNanoseconds - before.processCpuNanoseconds) / 1e6,
              (after.mainCpuNanoseconds - before.mainCpuNanoseconds) / 1e6, wakeUps, wakeUps / slices, after.threads);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--bare-epoll-loop") == 0) bareEpollLoop();
  int seconds = 30;
  if (argc == 3 && std::strcmp(argv[1], "--seconds") == 0) seconds = std::atoi(argv[2]);
  if (seconds <= 0) {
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
  // Settled: the agent has started and the worker thread that started it has ended (it ends
  // after a few idle seconds), so that the stretch measured is the steady idle state.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  for (int i = 0; i < 100 && sample(horoland).threads > 1; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  Sample horolandBefore = sample(horoland), bareBefore = sample(bare);
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  Sample horolandAfter = sample(horoland), bareAfter = sample(bare);
  std::printf("Idle for %d s (goal: at most 0.2 ms of CPU, about one main-thread wake-up per slice)\n", seconds);
  report("horoland", horolandBefore, horolandAfter, seconds);
  report("bare epoll_wait loop", bareBefore, bareAfter, seconds);
  for (pid_t pid : {horoland, bare}) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }
  return 0;
}
