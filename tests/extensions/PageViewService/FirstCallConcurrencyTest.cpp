// Concurrent first calls of one description method build the description once, and every
// caller gets that one object; the two methods' first calls may run at the same time.
#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <thread>
#include <vector>

#include "TunnixExtensionInterface.h"
#include "runtime/Autorelease.h"
#include "runtime/MethodReplacement.h"

namespace {

std::atomic<int> builds{0};
kr::ScopedMethodReplacement<KRTunnixInterface*(KRProtocol*)>* counted = nullptr;

KRTunnixInterface* countedBuild(KRObject* self, KRProtocol* protocol) {
  builds.fetch_add(1, std::memory_order_relaxed);
  // Slow enough that the other first callers arrive while it runs.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return counted->original(self, protocol);
}

TEST(FirstCallConcurrency, ConcurrentFirstCallsBuildEachDescriptionOnce) {
  kr::ScopedMethodReplacement replacement(KRTunnixInterface::classObject()->metaclass(), sel::interfaceWithProtocol_,
                                          &countedBuild);
  counted = &replacement;
  constexpr int kThreads = 8;
  std::vector<KRTunnixInterface*> extension(kThreads), host(kThreads);
  std::barrier start(2 * kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      kr::AutoreleaseScope scope;
      start.arrive_and_wait();
      extension[i] = kr::send(TunnixExtensionInterface::classObject(), sel::extensionInterface);
    });
    threads.emplace_back([&, i] {
      kr::AutoreleaseScope scope;
      start.arrive_and_wait();
      host[i] = kr::send(TunnixExtensionInterface::classObject(), sel::hostInterface);
    });
  }
  for (std::thread& thread : threads) thread.join();
  counted = nullptr;
  EXPECT_EQ(builds.load(), 2) << "one build for each method";
  ASSERT_NE(extension[0], nullptr);
  ASSERT_NE(host[0], nullptr);
  EXPECT_NE(extension[0], host[0]);
  for (int i = 1; i < kThreads; ++i) {
    EXPECT_EQ(extension[i], extension[0]);
    EXPECT_EQ(host[i], host[0]);
  }
}

}  // namespace
