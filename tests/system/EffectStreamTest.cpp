// The effect stream: what platform pieces post, in order, from any thread.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "system/Effect.h"
#include "runtime/Autorelease.h"
#include "runtime/Closure.h"
#include "runtime/RootMessages.h"
#include "runtime/Weak.h"

namespace {

// The details come from a callable and not as a finished value, so a post without an observer
// costs no JSON building. The flag shows whether the callable ran.
TEST(EffectTest, NothingIsBuiltWhileNobodyObserves) {
  bool built = false;
  kr::postEffect("unseen", [&] {
    built = true;
    return nlohmann::json::object();
  });
  EXPECT_FALSE(built);
}

TEST(EffectTest, RecordersSeeEffectsInOrderWithRisingSequenceNumbers) {
  // Recording starts here, so the recorder has to exist before the first post.
  kr::EffectRecorder recorder;
  kr::postEffect("first", [] { return nlohmann::json{{"n", 1}}; });
  kr::postEffect("second", [] { return nlohmann::json{{"n", 2}}; });
  std::vector<kr::Effect> effects = recorder.effects();
  ASSERT_EQ(effects.size(), 2u);
  EXPECT_EQ(recorder.kinds(), (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(effects[0].details["n"], 1);
  // Only the order is promised: the numbers rise, but need not be consecutive.
  EXPECT_LT(effects[0].sequence, effects[1].sequence);
}

TEST(EffectTest, AnObjectKeepsItsIdAndAnotherObjectNeverGetsIt) {
  kr::AutoreleaseScope scope;
  kr::Strong<KRObject> first = kr::create<KRObject>();
  nlohmann::json reference = kr::objectReference(first);
  EXPECT_EQ(kr::objectReference(first), reference);
  std::vector<nlohmann::json> seen{reference};
  // Frees the first object, so a later one may land at the same address. An id taken from the
  // address alone would then repeat.
  first.reset();
  for (int i = 0; i < 600; ++i) {  // enough to reuse freed memory and sweep the table
    // next goes at the end of each round, which makes its memory available to the following one.
    kr::Strong<KRObject> next = kr::create<KRObject>();
    nlohmann::json id = kr::objectReference(next)["id"];
    // Compares with every id seen so far, the first object's included, so the list grows from 1
    // entry to 601.
    for (const nlohmann::json& earlier : seen) ASSERT_NE(earlier["id"], id);
    seen.push_back(kr::objectReference(next));
  }
  // A null object has no id and is written as JSON null.
  EXPECT_TRUE(kr::objectReference(nullptr).is_null());
}

TEST(EffectConcurrencyTest, EffectsFromManyThreadsAreAllRecordedEachOnce) {
  kr::EffectRecorder recorder;
  std::vector<std::thread> threads;
  // t is copied into each thread because the loop variable changes and ends before the threads do.
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < 250; ++i) kr::postEffect("tick", [&] { return nlohmann::json{{"thread", t}, {"i", i}}; });
    });
  // The threads are joined before the effects are read, so no post is still under way.
  for (std::thread& thread : threads) thread.join();
  std::vector<kr::Effect> effects = recorder.effects();
  // 4 threads with 250 posts each make 1000.
  ASSERT_EQ(effects.size(), 1000u);
  // Strictly rising neighbours mean that no sequence number occurs twice and that the recorder
  // keeps the effects in the order of their numbers.
  for (std::size_t i = 1; i < effects.size(); ++i) EXPECT_LT(effects[i - 1].sequence, effects[i].sequence);
}

}  // namespace
