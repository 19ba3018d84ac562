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

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <vector>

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
  std::vector<double> microseconds = {};
};

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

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
  std::mt19937 random(std::random_device{}());
  std::vector<Subject*> order = {&subjects[0], &subjects[1]};
  for (int round = 0; round <= rounds; ++round) {  // round 0 warms up and is not kept
    std::shuffle(order.begin(), order.end(), random);
    for (Subject* subject : order) {
      double nanoseconds = probeNanoseconds(subject->mode, subject->path);
      if (nanoseconds < 0) {
        std::fprintf(stderr, "%s: the probe failed (%s %s): run it by hand to see why\n", argv[0], subject->mode,
                     subject->path);
        return 1;
      }
      if (round > 0) subject->microseconds.push_back(nanoseconds / 1000);
    }
  }

  for (const Subject& subject : subjects)
    std::printf("%-40s median %8.1f us over %zu samples\n", subject.name, median(subject.microseconds),
                subject.microseconds.size());
  double bundle = median(subjects[0].microseconds);
  double bare = median(subjects[1].microseconds);
  double ratio = bundle / bare;
  std::printf("\nmedian bundle load along the host's whole path %.1f us, median bare dlopen %.1f us, ratio %.2fx\n",
              bundle, bare, ratio);
  std::printf("goal: bundle load along the host's whole path at most %.1fx a bare dlopen: %.2fx %s\n", kGoalRatio,
              ratio, ratio <= kGoalRatio ? "MET" : "MISSED");
  return 0;
}
