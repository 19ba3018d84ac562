// Helpers for tests that run threads: start them together, and never wait forever.
//
// runConcurrently starts `count` threads that each call body(index) once they have all been
// started, and joins them. A thread that has not finished within the limit stops the whole
// test program with a message, so that a hang fails instead of blocking the run.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <latch>
#include <mutex>
#include <thread>
#include <vector>

namespace test_support {

inline constexpr std::chrono::seconds kThreadLimit{60};

inline void runConcurrently(int count, const std::function<void(int)>& body,
                            std::chrono::seconds limit = kThreadLimit) {
  std::latch start(count);
  std::mutex lock;
  std::condition_variable finished;
  int done = 0;
  std::vector<std::thread> threads;
  threads.reserve(count);
  for (int index = 0; index < count; ++index) {
    threads.emplace_back([&, index] {
      start.arrive_and_wait();
      body(index);
      std::lock_guard guard(lock);
      ++done;
      finished.notify_all();
    });
  }
  {
    std::unique_lock guard(lock);
    if (!finished.wait_for(guard, limit, [&] { return done == count; })) {
      std::fprintf(stderr, "%d of %d threads still running after %lld s: giving up\n", count - done, count,
                   static_cast<long long>(limit.count()));
      std::fflush(stderr);
      std::abort();
    }
  }
  for (std::thread& thread : threads) thread.join();
}

// Runs body on a new thread of its own and waits for it, within the limit.
inline void runOnNewThread(const std::function<void()>& body, std::chrono::seconds limit = kThreadLimit) {
  runConcurrently(1, [&](int) { body(); }, limit);
}

}  // namespace test_support
