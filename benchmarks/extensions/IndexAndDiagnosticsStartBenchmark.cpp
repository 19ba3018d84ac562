// Time from starting the pass re-indexer and the biometric-log attachment provider to the first
// answer to a real request, against a minimal C++ program that answers one line. All are started
// and driven the same way, by kr::ExtensionHost (posix_spawn, a socket pair on descriptor 3); the
// time runs from the start until the answer has been read, and the program's end is not counted.
// Prints each median, its ratio to the minimal program's, and whether it meets the goal of at
// most twice the minimal program's time.
//
//   build/default/bin/index_diagnostics_start_benchmarks --benchmark_repetitions=20
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "extensions/ExtensionHost.h"

namespace {

using nlohmann::json;

constexpr double kGoalRatio = 2.0;

// A pass folder, an index folder and a log folder for the programs, removed at the end.
struct Folders {
  Folders() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kr-start-benchmark-XXXXXX").string();
    if (::mkdtemp(pattern.data())) root = pattern;
    std::filesystem::create_directories(root / "passes");
    std::filesystem::create_directories(root / "logs");
  }
  ~Folders() {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
  std::filesystem::path root;
};
Folders folders;

void firstAnswer(benchmark::State& state, const std::string& program, std::vector<std::string> environment,
                 const char* method, const json& arguments) {
  kr::ExtensionHost::Options options;
  options.timeout = std::chrono::seconds(20);
  options.environment = std::move(environment);
  for (auto _ : state) {
    auto started = std::chrono::steady_clock::now();
    std::string why;
    auto host = kr::ExtensionHost::start(program, options, &why);
    if (!host) {
      state.SkipWithError(why.c_str());
      return;
    }
    kr::ExtensionAnswer answer = host->call(method, arguments);
    auto answered = std::chrono::steady_clock::now();
    if (!answer.answered) {
      state.SkipWithError(answer.errorMessage.c_str());
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(answered - started).count());
    if (std::string(method).rfind("searchableIndex:", 0) == 0) host->waitForClosureCall("ack");
    host->close();
  }
}

void BM_MinimalProgramFirstAnswer(benchmark::State& state) {
  firstAnswer(state, KR_MINIMAL_ANSWER, {}, "$info", json::array());
}

void BM_PassReindexerFirstAnswer(benchmark::State& state) {
  firstAnswer(state, kr::ExtensionHost::programInStaging(KR_STAGING_DIR, "JevrinLumeskIndexExtension").string(),
              {"KR_PASS_FOLDER=" + (folders.root / "passes").string(),
               "KR_PASS_INDEX=" + (folders.root / "index.sqlite").string()},
              "searchableIndex:reindexAllSearchableItemsWithAcknowledgementHandler:",
              json::array({{{"$object", "searchableIndex"}, {"name", "passes"}},
                           kr::ExtensionHost::closureArgument("ack")}));
}

void BM_SensorLogReportFirstAnswer(benchmark::State& state) {
  firstAnswer(state, kr::ExtensionHost::programInStaging(KR_STAGING_DIR, "SensorLogReport").string(),
              {"KR_SENSOR_LOG_FOLDER=" + (folders.root / "logs").string()}, "attachmentsForParameters:",
              json::array({json::object()}));
}

BENCHMARK(BM_MinimalProgramFirstAnswer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_PassReindexerFirstAnswer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_SensorLogReportFirstAnswer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

// The console output, then each benchmark's median, its ratio to the minimal program's and the goal.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      bool only = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
      if (run.error_occurred || (!median && !only)) continue;
      std::string name = run.run_name.str();
      name = name.substr(0, name.find('/'));
      if (!medians_.count(name)) order_.push_back(name);
      medians_[name] = run.GetAdjustedRealTime();  // in the benchmarks' unit, milliseconds
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    double baseline = medians_.count("BM_MinimalProgramFirstAnswer") ? medians_["BM_MinimalProgramFirstAnswer"] : 0;
    std::printf("\nMedian time to the first answer (ms), its ratio to the minimal C++ program, goal x%.1f:\n",
                kGoalRatio);
    for (const std::string& name : order_) {
      double ratio = baseline > 0 ? medians_[name] / baseline : 0;
      const char* verdict = name == "BM_MinimalProgramFirstAnswer" ? "" : ratio <= kGoalRatio ? "  MET" : "  MISSED";
      std::printf("  %-34s %8.3f ms  x%.2f%s\n", name.c_str(), medians_[name], ratio, verdict);
    }
  }

 private:
  std::vector<std::string> order_;
  std::map<std::string, double> medians_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
