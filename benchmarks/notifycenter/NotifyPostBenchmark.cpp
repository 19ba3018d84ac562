// A post to the system-wide notify center that no observer of this process watches. What a post
// costs beyond the process depends on the bus: the program says whether the bus was reached
// (DBUS_SESSION_BUS_ADDRESS names the bus; set it to a path that does not exist to time the
// in-process part alone).
//
// Run with repetitions (the defaults below, when no repetition count is given); after the usual
// table the program prints the median.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "RatioReporter.h"
#include "notifycenter/ZBNotificationCenter.h"
#include "runtime/Autorelease.h"

namespace {

void NotifyPostWithoutObserver(benchmark::State& state) {
  ZBNotificationCenter* center = ZBNotificationCenterGetOskelNotifyCenter();
  KRString* name = KR_STR("com.quorvane.benchmark.unobserved");
  for (auto _ : state) {
    benchmark::DoNotOptimize(name);
    ZBNotificationCenterPostNotification(center, name, nullptr, nullptr, true);
  }
}
BENCHMARK(NotifyPostWithoutObserver);

bool hasFlag(int argc, char** argv, const std::string& prefix) {
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]).rfind(prefix, 0) == 0) return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  kr::AutoreleaseScope scope;
  // The first post opens (or fails to open) the bus connection; it is not timed.
  ZBNotificationCenterPostNotification(ZBNotificationCenterGetOskelNotifyCenter(), KR_STR("com.quorvane.benchmark.first"),
                                       nullptr, nullptr, true);
  std::vector<char*> arguments(argv, argv + argc);
  std::string repetitions = "--benchmark_repetitions=10";
  std::string aggregatesOnly = "--benchmark_display_aggregates_only=true";
  std::string minimumTime = "--benchmark_min_time=0.2";
  if (!hasFlag(argc, argv, "--benchmark_repetitions")) {
    arguments.push_back(repetitions.data());
    if (!hasFlag(argc, argv, "--benchmark_display_aggregates_only")) arguments.push_back(aggregatesOnly.data());
    if (!hasFlag(argc, argv, "--benchmark_min_time")) arguments.push_back(minimumTime.data());
  }
  int count = static_cast<int>(arguments.size());
  benchmark::Initialize(&count, arguments.data());
  if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) return 1;

  RatioReporter reporter("NotifyPostWithoutObserver", {});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::printf("\nThe posts %s\n", kr::notifyCenterReachesBus(ZBNotificationCenterGetOskelNotifyCenter())
                                      ? "were broadcast on the D-Bus session bus"
                                      : "reached no bus (in process only)");
  return 0;
}
