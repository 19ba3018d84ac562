// Time from starting an extension program to its first answer, against a minimal C++ program
// that answers one line. Both are started and driven the same way, by kr::ExtensionHost
// (posix_spawn, a socket pair on descriptor 3); the time runs from the start until the answer
// has been read, and the program's end is not counted. Prints both medians and their ratio.
//
//   build/default/bin/extension_start_benchmarks --benchmark_repetitions=30
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "extensions/ExtensionHost.h"

namespace {

void firstAnswer(benchmark::State& state, const std::string& program, const std::string& request) {
  kr::ExtensionHost::Options options;
  options.timeout = std::chrono::seconds(20);
  for (auto _ : state) {
    auto started = std::chrono::steady_clock::now();
    std::string why;
    auto host = kr::ExtensionHost::start(program, options, &why);
    if (!host) {
      state.SkipWithError(why.c_str());
      return;
    }
    kr::ExtensionAnswer answer = host->sendLine(request);
    auto answered = std::chrono::steady_clock::now();
    if (!answer.answered) {
      state.SkipWithError(answer.errorMessage.c_str());
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(answered - started).count());
    host->close();
  }
}

const std::string kExtension =
    kr::ExtensionHost::programInStaging(KR_STAGING_DIR, "DwellixNotificationExtension").string();

void BM_MinimalProgramFirstAnswer(benchmark::State& state) {
  firstAnswer(state, KR_MINIMAL_ANSWER, R"({"jsonrpc":"2.0","id":1,"method":"$info"})");
}
void BM_ExtensionProgramFirstAnswer(benchmark::State& state) {
  firstAnswer(state, kExtension, R"({"jsonrpc":"2.0","id":1,"method":"$info"})");
}
// The first notification: the principal is made, loaded and presented before it is answered.
void BM_ExtensionProgramFirstNotification(benchmark::State& state) {
  firstAnswer(state, kExtension,
              R"({"jsonrpc":"2.0","id":1,"method":"didReceiveNotification:","params":[{"$object":"notification",)"
              R"("request":{"content":{"userInfo":{"weeklyReportData":{"pickups":52}}}}}]})");
}

BENCHMARK(BM_MinimalProgramFirstAnswer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_ExtensionProgramFirstAnswer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_ExtensionProgramFirstNotification)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

// The console output, then each benchmark's median and its ratio to the minimal program's.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      bool only = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
      if (run.error_occurred || (!median && !only)) continue;
      std::string name = run.run_name.str();
      if (!medians_.count(name)) order_.push_back(name);
      medians_[name] = run.GetAdjustedRealTime();  // in the benchmarks' unit, milliseconds
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    double baseline = 0;
    for (const auto& [name, median] : medians_)
      if (name.rfind("BM_MinimalProgramFirstAnswer", 0) == 0) baseline = median;
    std::printf("\nMedian time to the first answer (ms), and its ratio to the minimal C++ program:\n");
    for (const std::string& name : order_) {
      double ratio = baseline > 0 ? medians_[name] / baseline : 0;
      std::string shown = name.substr(0, name.find('/'));
      std::printf("  %-40s %8.3f ms  x%.2f\n", shown.c_str(), medians_[name], ratio);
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
