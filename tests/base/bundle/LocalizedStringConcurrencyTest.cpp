// First lookups of a bundle's strings from many threads at once: each table is read and
// published once, and every thread gets the right text.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "base/KRBundle.h"
#include "runtime/Autorelease.h"
#include "runtime/RootMessages.h"

namespace {

TEST(LocalizedStringConcurrency, FirstLookupsFromManyThreadsAllGetTheirText) {
  setenv("LANG", "de_DE.UTF-8", 1);
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  kr::Strong<KRBundle> bundle = KRBundle::open(std::string(KR_BUNDLE_FIXTURES) + "/BundleFixtureGood.bundle").value_or(nullptr);
  ASSERT_TRUE(bundle);

  constexpr int kThreads = 16;
  std::atomic<int> waiting{kThreads};
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int index = 0; index < kThreads; ++index) {
    threads.emplace_back([&, index] {
      kr::AutoreleaseScope scope;
      waiting.fetch_sub(1);
      while (waiting.load() > 0) std::this_thread::yield();
      // Half ask for a key only the fallback table has, so both tables are read concurrently.
      bool english = index % 2 == 1;
      KRString* text = kr::send(bundle, sel::localizedStringForKey_value_table_,
                                english ? KR_STR("onlyEnglish") : KR_STR("greeting"), nullptr, nullptr);
      if (!text || text->text() != (english ? "Only in English" : "Hallo")) wrong.fetch_add(1);
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
