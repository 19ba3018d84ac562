// A post to the system-wide notify center that no observer of this process watches. What a post
// costs beyond the process depends on the bus: the program says whether the bus was reached
// (DBUS_SESSION_BUS_ADDRESS names the bus; set it to a path that does not exist to time the
// in-process part alone).
//
// Run with repetitions (the defaults of RepeatedRun.h, when no repetition count is given);
// after the usual table the program prints the median.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "RatioReporter.h"
#include "RepeatedRun.h"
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

}  // namespace

int main(int argc, char** argv) {
  kr::AutoreleaseScope scope;
  // The first post opens (or fails to open) the bus connection; it is not timed.
  ZBNotificationCenterPostNotification(ZBNotificationCenterGetOskelNotifyCenter(), KR_STR("com.quorvane.benchmark.first"),
                                       nullptr, nullptr, true);
  if (!initializeRepeatedRun(argc, argv, Interleaving::None)) return 1;

  RatioReporter reporter("NotifyPostWithoutObserver", {});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::printf("\nThe posts %s\n", kr::notifyCenterReachesBus(ZBNotificationCenterGetOskelNotifyCenter())
                                      ? "were broadcast on the D-Bus session bus"
                                      : "reached no bus (in process only)");
  return 0;
}
