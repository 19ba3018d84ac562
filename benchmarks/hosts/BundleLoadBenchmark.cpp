// Loading a plug-in bundle along the host's whole path, against a bare dlopen of the same
// executable from the same state. Each sample is one fresh process (the probe), which has the
// voice-assistant host's libraries loaded and its host made, so that the bundle is loaded from
// nothing of it loaded; the probe times the load itself, which leaves process start-up out of
// both figures. The two take turns over repeated rounds, in a fresh random order each round, so
// that whatever else the machine does weighs on both alike; one warm-up round is not kept. The
// medians, their ratio and the goal (at most 1.5 times the bare dlopen) are printed at the end,
// MET or MISSED.
//
//   bundle_load_benchmark [--rounds N]     (360 rounds by default)
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "InterleavedRounds.h"

extern char** environ;

namespace {

constexpr double kGoalRatio = 1.5;
constexpr int kDefaultRounds = 360;

// Runs the probe and gives the nanoseconds it printed, or a negative number on failure.
double probeNanoseconds(const char* mode, const char* path) {
  int output[2];
  if (pipe(output) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, output[0]);
  const char* arguments[] = {KR_PROBE_PROGRAM, mode, path, nullptr};
  pid_t child;
  int spawned = posix_spawn(&child, KR_PROBE_PROGRAM, &actions, nullptr, const_cast<char**>(arguments), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(output[1]);
  if (spawned != 0) {
    close(output[0]);
    return -1;
  }
  std::string text;
  char buffer[64];
  for (ssize_t n; (n = read(output[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
  close(output[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || text.empty()) return -1;
  double nanoseconds = -1;
  std::from_chars(text.data(), text.data() + text.size(), nanoseconds);
  return nanoseconds;
}

struct Subject {
  const char* name;
  const char* mode;
  const char* path;
};

}  // namespace

int main(int argc, char** argv) {
  int rounds = kDefaultRounds;
  for (int i = 1; i < argc; ++i) {
    std::string_view argument = argv[i];
    if (argument == "--rounds" && i + 1 < argc) {
      std::string_view count = argv[++i];
      auto [end, error] = std::from_chars(count.data(), count.data() + count.size(), rounds);
      if (error == std::errc() && end == count.data() + count.size() && rounds > 0) continue;
    }
    std::fprintf(stderr, "usage: %s [--rounds N]   (N a positive whole number, %d by default)\n", argv[0],
                 kDefaultRounds);
    return 2;
  }

  Subject subjects[] = {
      {"bundle load along the host's whole path", "host", KR_PLUGINS_FOLDER},
      {"bare dlopen of the same executable", "dlopen", KR_BUNDLE_EXECUTABLE},
  };
  auto measured = kr::bench::measureInInterleavedRounds(rounds, std::size(subjects), [&](std::size_t index) {
    const Subject& subject = subjects[index];
    double nanoseconds = probeNanoseconds(subject.mode, subject.path);
    if (nanoseconds < 0)
      std::fprintf(stderr, "%s: the probe failed (%s %s): run it by hand to see why\n", argv[0], subject.mode,
                   subject.path);
    return nanoseconds < 0 ? -1 : nanoseconds / 1000;
  });
  if (!measured) return 1;
  const std::vector<std::vector<double>>& microseconds = *measured;

  for (std::size_t index = 0; index < std::size(subjects); ++index)
    std::printf("%-40s median %8.1f us over %zu samples\n", subjects[index].name,
                kr::bench::median(microseconds[index]), microseconds[index].size());
  double bundle = kr::bench::median(microseconds[0]);
  double bare = kr::bench::median(microseconds[1]);
  double ratio = bundle / bare;
  std::printf("\nmedian bundle load along the host's whole path %.1f us, median bare dlopen %.1f us, ratio %.2fx\n",
              bundle, bare, ratio);
  std::printf("goal: bundle load along the host's whole path at most %.1fx a bare dlopen: %.2fx %s\n", kGoalRatio,
              ratio, ratio <= kGoalRatio ? "MET" : "MISSED");
  return 0;
}
