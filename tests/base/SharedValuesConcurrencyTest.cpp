// Shared immutable values used from many threads at once: the process-wide constants are made
// once, and reads of one dictionary or array retain and release its items without races.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "base/KRArray.h"
#include "base/KRDictionary.h"
#include "base/KRNumber.h"
#include "base/StringFormat.h"
#include "runtime/Autorelease.h"
#include "runtime/RootMessages.h"

namespace {

constexpr int kThreads = 8;
// Generous: a hang fails the test instead of blocking the run.
constexpr auto kUpperBound = std::chrono::seconds(60);

template <class Work>
void runOnThreads(Work work) {
  std::atomic<int> ready{0};
  std::vector<std::future<void>> done;
  for (int i = 0; i < kThreads; ++i) {
    done.push_back(std::async(std::launch::async, [&, i] {
      ready.fetch_add(1);
      while (ready.load() < kThreads) std::this_thread::yield();
      work(i);
    }));
  }
  for (auto& each : done) ASSERT_EQ(each.wait_for(kUpperBound), std::future_status::ready);
  for (auto& each : done) each.get();
}

TEST(SharedValues, ConstantsAreTheSameObjectOnEveryThread) {
  std::vector<KRObject*> seen(kThreads * 4);
  runOnThreads([&](int i) {
    kr::AutoreleaseScope scope;
    seen[i * 4 + 0] = kr::emptyArray();
    seen[i * 4 + 1] = kr::emptyDictionary();
    seen[i * 4 + 2] = kr::send(KRNumber::classObject(), sel::numberWithBool_, true);
    seen[i * 4 + 3] = kr::constantString("shared across threads");
  });
  for (int i = 1; i < kThreads; ++i)
    for (int k = 0; k < 4; ++k) EXPECT_EQ(seen[i * 4 + k], seen[k]);
}

TEST(SharedValues, OneDictionaryServesReadersOnManyThreads) {
  std::vector<kr::Strong<KRObject>> keys, values;
  for (int i = 0; i < 64; ++i) {
    keys.push_back(kr::formatString("key%d", i));
    values.push_back(KRNumber::make(int64_t{i}));
  }
  std::vector<KRObject*> keyPointers(keys.begin(), keys.end()), valuePointers(values.begin(), values.end());
  kr::Strong<KRDictionary> dictionary = KRDictionary::make(keyPointers, valuePointers);
  kr::Strong<KRArray> list = KRArray::make(values);
  values.clear();

  std::atomic<int> mismatches{0};
  runOnThreads([&](int thread) {
    for (int round = 0; round < 200; ++round) {
      kr::AutoreleaseScope scope;
      int i = (round * 7 + thread) % 64;
      kr::Strong<KRString> key = kr::formatString("key%d", i);
      kr::Strong<KRObject> held = kr::send(dictionary, sel::objectForKey_, key.get());
      auto* number = kr::objectCast<KRNumber>(held.get());
      if (!number || number->longLongValue() != i) mismatches.fetch_add(1);
      if (kr::send(list, sel::indexOfObject_, held.get()) != static_cast<uint64_t>(i)) mismatches.fetch_add(1);
      kr::send(dictionary, sel::allKeys);
      kr::send(dictionary, sel::description);
    }
  });
  EXPECT_EQ(mismatches.load(), 0);
}

}  // namespace
