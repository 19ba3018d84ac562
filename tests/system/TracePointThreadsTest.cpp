// Trace points written from several threads at once, while observers come and go.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "system/TracePoint.h"

namespace {

// Four threads write numbered points into one recorder while a fifth keeps adding and removing an
// observer, so the set of observers changes during the writes. The recorder must still get each
// point once, in each writer's own order.
TEST(TracePointThreads, EveryWriteReachesARecorderOnceWhileObserversComeAndGo) {
  constexpr int kThreads = 4;
  constexpr int kWrites = 2000;
  kr::TracePointRecorder recorder;
  std::atomic<bool> writing{true};
  std::thread churn([&] {
    while (writing.load()) {
      uint64_t observer = kr::addTracePointObserver([](const kr::TracePoint&) {});
      kr::removeTracePointObserver(observer);
    }
  });
  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t)
    writers.emplace_back([t] {
      for (int i = 0; i < kWrites; ++i) kr::writeTracePoint(static_cast<uint32_t>(t), static_cast<uint64_t>(i), 0, 0, 0);
    });
  for (std::thread& writer : writers) writer.join();
  // The churn stops only after the last write, so no write is left without it.
  writing.store(false);
  churn.join();

  std::vector<int> seen(kThreads, 0);
  for (const kr::TracePoint& point : recorder.points()) {
    ASSERT_LT(point.code, static_cast<uint32_t>(kThreads));
    // seen[code] is the index expected next from that thread: after points 0 and 1 it is 2.
    EXPECT_EQ(point.arguments[0], static_cast<uint64_t>(seen[point.code])) << "writes of one thread keep their order";
    ++seen[point.code];
  }
  EXPECT_EQ(seen, std::vector<int>(kThreads, kWrites));
}

}  // namespace
