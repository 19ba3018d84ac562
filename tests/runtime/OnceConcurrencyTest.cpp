// The once-only guard with concurrent first callers: the work runs exactly once, and callers
// that arrive while it runs return only after it has finished.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "ThreadSupport.h"
#include "runtime/Once.h"

namespace {

constexpr int kRounds = 50;
constexpr int kCallers = 8;
kr::OnceToken tokens[kRounds];

TEST(OnceGuardConcurrency, RunsExactlyOnceAndLatecomersWaitForTheWork) {
  for (int round = 0; round < kRounds; ++round) {
    std::atomic<int> runs{0};
    std::atomic<int> arrived{0};
    std::atomic<bool> finished{false};
    std::atomic<int> returnedEarly{0};
    test_support::runConcurrently(kCallers, [&](int) {
      arrived.fetch_add(1, std::memory_order_acq_rel);
      kr::runOnce(tokens[round], [&] {
        runs.fetch_add(1, std::memory_order_acq_rel);
        // Hold the work open until every caller has come to the guard (bounded, in case one
        // never does), so that the others arrive while it runs.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (arrived.load(std::memory_order_acquire) < kCallers && std::chrono::steady_clock::now() < deadline)
          std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        finished.store(true, std::memory_order_release);
      });
      if (!finished.load(std::memory_order_acquire)) returnedEarly.fetch_add(1);
    });
    ASSERT_EQ(runs.load(), 1) << "round " << round;
    ASSERT_EQ(returnedEarly.load(), 0) << "round " << round;
  }
}

TEST(OnceGuardConcurrency, WorkDoneOnceIsVisibleToEveryCaller) {
  static kr::OnceToken token;
  static int value = 0;  // plain memory: the guard must publish it
  std::atomic<int> wrong{0};
  test_support::runConcurrently(kCallers, [&](int) {
    kr::runOnce(token, [] { value = 42; });
    if (value != 42) wrong.fetch_add(1);
  });
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
