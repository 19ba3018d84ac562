// Loading a plug-in bundle along the host's whole path, against a bare dlopen of the same
// executable from the same state. Each sample is one fresh process (the probe), which has the
// voice-assistant host's libraries loaded and its host made, so that the bundle is loaded from
// nothing of it loaded; the probe times the load itself, which leaves process start-up out of
// both figures. The two are interleaved at random over repeated rounds. The medians, their ratio
// and the goal (at most 1.5 times the bare dlopen) are printed at the end, MET or MISSED.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace {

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
  return std::stod(text);
}

void measure(benchmark::State& state, const char* mode, const char* path) {
  for (auto _ : state) {
    double nanoseconds = probeNanoseconds(mode, path);
    if (nanoseconds < 0) {
      state.SkipWithError("the probe failed: run it by hand to see why");
      break;
    }
    state.SetIterationTime(nanoseconds * 1e-9);
  }
}

void BM_BundleLoadAlongTheHostsPath(benchmark::State& state) { measure(state, "host", KR_PLUGINS_FOLDER); }
void BM_BareDlopen(benchmark::State& state) { measure(state, "dlopen", KR_BUNDLE_EXECUTABLE); }

BENCHMARK(BM_BundleLoadAlongTheHostsPath)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(40)->Repetitions(9);
BENCHMARK(BM_BareDlopen)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(40)->Repetitions(9);

// Shows the runs as usual and keeps each benchmark's median for the ratio.
class MedianKeeper : public benchmark::ConsoleReporter {
 public:
  MedianKeeper() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
        medians[run.run_name.function_name] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> medians;
};

constexpr double kGoalRatio = 1.5;

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> arguments(argv, argv + argc);
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  arguments.insert(arguments.begin() + 1, interleave.data());
  int count = static_cast<int>(arguments.size());
  benchmark::Initialize(&count, arguments.data());
  MedianKeeper reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto bundle = reporter.medians.find("BM_BundleLoadAlongTheHostsPath");
  auto bare = reporter.medians.find("BM_BareDlopen");
  if (bundle != reporter.medians.end() && bare != reporter.medians.end() && bare->second > 0) {
    double ratio = bundle->second / bare->second;
    std::printf("\nmedian bundle load along the host's whole path %.1f us, median bare dlopen %.1f us, ratio %.2fx\n",
                bundle->second, bare->second, ratio);
    std::printf("goal: bundle load along the host's whole path at most %.1fx a bare dlopen: %.2fx %s\n", kGoalRatio,
                ratio, ratio <= kGoalRatio ? "MET" : "MISSED");
  }
  benchmark::Shutdown();
  return 0;
}
