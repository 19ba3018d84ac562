// Sends on many threads while the dispatch tables fill, grow and are cleared by method
// changes: every send reaches an implementation that the class has had, never a stale one
// after the change is complete.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "ThreadSupport.h"
#include "runtime/ClassDefinition.h"
#include "runtime/Introspection.h"
#include "runtime/MethodReplacement.h"
#include "runtime/RootMessages.h"

KR_MESSAGE(raceTestValue, "raceTestValue", int32_t());
// No class defines these, so their numbers are handed out only when the test first uses them.
KR_MESSAGE(raceTestLate0, "raceTestLate0", int32_t());
KR_MESSAGE(raceTestLate1, "raceTestLate1", int32_t());
KR_MESSAGE(raceTestLate2, "raceTestLate2", int32_t());
KR_MESSAGE(raceTestLate3, "raceTestLate3", int32_t());

namespace {

class RaceBase : public KRObject {
  KR_OBJECT(RaceBase);

 public:
  int32_t value() { return 1; }
};
class RaceLeaf : public RaceBase {
  KR_OBJECT(RaceLeaf);
};

}  // namespace

KR_CLASS(RaceBase, KRObject, kr::instanceMethod<&RaceBase::value>(sel::raceTestValue))
KR_CLASS(RaceLeaf, RaceBase)

namespace {

int32_t lateMethod(KRObject*) { return 5; }

TEST(DispatchRace, SendsDuringMethodReplacementSeeOldOrNewAndFinallyTheRestoredOne) {
  constexpr int kSenders = 4;
  constexpr int kSwaps = 300;
  kr::Strong<RaceLeaf> leaf = kr::create<RaceLeaf>();
  std::atomic<bool> done{false};
  std::atomic<int> unexpected{0};
  test_support::runConcurrently(kSenders + 1, [&](int index) {
    if (index == kSenders) {
      for (int i = 0; i < kSwaps; ++i) {
        kr::ScopedMethodReplacement replacement(RaceBase::classObject(), sel::raceTestValue,
                                                [](KRObject*) -> int32_t { return 2; });
        std::this_thread::yield();
      }
      done.store(true, std::memory_order_release);
      return;
    }
    while (!done.load(std::memory_order_acquire)) {
      int32_t value = kr::send(leaf, sel::raceTestValue);
      if (value != 1 && value != 2) unexpected.fetch_add(1);
    }
  });
  EXPECT_EQ(unexpected.load(), 0);
  EXPECT_EQ(kr::send(leaf, sel::raceTestValue), 1);
}

TEST(DispatchRace, SendsWhileAnotherThreadsFirstSendsGrowTheTable) {
  constexpr int kSenders = 4;
  kr::Strong<RaceLeaf> leaf = kr::create<RaceLeaf>();
  ASSERT_EQ(kr::send(leaf, sel::raceTestValue), 1);
  std::atomic<bool> done{false};
  std::atomic<int> unexpected{0};
  test_support::runConcurrently(kSenders + 1, [&](int index) {
    if (index == kSenders) {
      // New names grow every class's dispatch table while the other threads send; each message
      // then gets a number past the old end of the tables, and its first send fills that slot.
      const kr::Message<int32_t()>* late[] = {&sel::raceTestLate0, &sel::raceTestLate1, &sel::raceTestLate2,
                                              &sel::raceTestLate3};
      int filler = 0;
      for (const kr::Message<int32_t()>* message : late) {
        for (int i = 0; i < 300; ++i) kr::selectorNamed("raceTestFiller" + std::to_string(filler++));
        kr::setMethod(RaceBase::classObject(), message->selector(), reinterpret_cast<KRImp>(&lateMethod),
                      message->types());
        if (kr::send(leaf, *message) != 5) unexpected.fetch_add(1);
      }
      done.store(true, std::memory_order_release);
      return;
    }
    while (!done.load(std::memory_order_acquire))
      if (kr::send(leaf, sel::raceTestValue) != 1) unexpected.fetch_add(1);
  });
  EXPECT_EQ(unexpected.load(), 0);
}

}  // namespace
