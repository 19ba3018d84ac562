// Sends on many threads while the dispatch tables fill, take new leaves and are cleared or
// rewritten by method changes: every send reaches an implementation that the class has had,
// never a stale one after the change is complete.
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <vector>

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
KR_MESSAGE(raceTestFar0, "raceTestFar0", int32_t());
KR_MESSAGE(raceTestFar1, "raceTestFar1", int32_t());
KR_MESSAGE(raceTestFar2, "raceTestFar2", int32_t());

namespace {

class RaceBase : public KRObject {
  KR_OBJECT(RaceBase);

 public:
  int32_t value() { return 1; }
};
class RaceLeaf : public RaceBase {
  KR_OBJECT(RaceLeaf);
};
class RaceOverrider : public RaceBase {
  KR_OBJECT(RaceOverrider);

 public:
  int32_t value() { return 9; }
};

}  // namespace

KR_CLASS(RaceBase, KRObject, kr::instanceMethod<&RaceBase::value>(sel::raceTestValue))
KR_CLASS(RaceLeaf, RaceBase)
KR_CLASS(RaceOverrider, RaceBase, kr::instanceMethod<&RaceOverrider::value>(sel::raceTestValue))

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

int32_t firstReplacement(KRObject*) { return 2; }
int32_t secondReplacement(KRObject*) { return 3; }

TEST(DispatchRace, ReplacementsBackAndForthAreSeenWholeAndTheLastOneByEverySendAfterIt) {
  // The replacer swaps the base's method between two of the same types (which rewrites the
  // cached slots in place) while senders send to the base, to a subclass that inherits it and
  // to one that overrides it. Each send sees one of the two, the overrider always its own,
  // and once the replacer is done every send sees the last one it set.
  constexpr int kSenders = 4;
  constexpr int kSwaps = 2000;
  KRClass* base = RaceBase::classObject();
  kr::Selector selector = sel::raceTestValue.selector();
  std::optional<kr::MethodDescription> original = kr::findMethod(base, selector);
  ASSERT_TRUE(original);
  kr::setMethod(base, selector, reinterpret_cast<KRImp>(&firstReplacement), sel::raceTestValue.types());
  kr::Strong<RaceBase> own = kr::create<RaceBase>();
  kr::Strong<RaceLeaf> inheriting = kr::create<RaceLeaf>();
  kr::Strong<RaceOverrider> overriding = kr::create<RaceOverrider>();
  std::atomic<bool> done{false};
  std::atomic<int> unexpected{0};
  std::atomic<int> staleAfterTheLast{0};
  test_support::runConcurrently(kSenders + 1, [&](int index) {
    if (index == kSenders) {
      for (int i = 0; i < kSwaps; ++i) {
        KRImp next = reinterpret_cast<KRImp>(i % 2 == 0 ? &secondReplacement : &firstReplacement);
        kr::setMethod(base, selector, next, sel::raceTestValue.types());
      }
      kr::setMethod(base, selector, reinterpret_cast<KRImp>(&secondReplacement), sel::raceTestValue.types());
      done.store(true, std::memory_order_release);
      return;
    }
    KRObject* receiver = index % 2 == 0 ? static_cast<KRObject*>(own.get()) : inheriting.get();
    while (!done.load(std::memory_order_acquire)) {
      int32_t value = kr::send(receiver, sel::raceTestValue);
      if (value != 2 && value != 3) unexpected.fetch_add(1);
      if (kr::send(overriding, sel::raceTestValue) != 9) unexpected.fetch_add(1);
    }
    for (int i = 0; i < 100; ++i)
      if (kr::send(receiver, sel::raceTestValue) != 3) staleAfterTheLast.fetch_add(1);
  });
  EXPECT_EQ(unexpected.load(), 0);
  EXPECT_EQ(staleAfterTheLast.load(), 0);
  EXPECT_EQ(kr::send(inheriting, sel::raceTestValue), 3);
  kr::setMethod(base, selector, original->implementation, original->types);
  EXPECT_EQ(kr::send(inheriting, sel::raceTestValue), 1);
}

TEST(DispatchRace, SendsWhileAnotherThreadsFirstSendsOfNewNamesTakeNewLeaves) {
  constexpr int kSenders = 4;
  kr::Strong<RaceLeaf> leaf = kr::create<RaceLeaf>();
  ASSERT_EQ(kr::send(leaf, sel::raceTestValue), 1);
  std::atomic<bool> done{false};
  std::atomic<int> unexpected{0};
  test_support::runConcurrently(kSenders + 1, [&](int index) {
    if (index == kSenders) {
      // New names are added while the other threads send; each message then gets a number in a
      // range the class has not answered in, and its first send takes a leaf for that range.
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

TEST(DispatchRace, FirstSendsOnEveryThreadFillNewRangesWhileOthersRead) {
  // Each far message is named thousands of names after the previous one, so its first send
  // takes a new leaf while every thread reads the tables; several threads make that first
  // send at once.
  constexpr int kSenders = 4;
  const kr::Message<int32_t()>* far[] = {&sel::raceTestFar0, &sel::raceTestFar1, &sel::raceTestFar2};
  int filler = 0;
  for (const kr::Message<int32_t()>* message : far) {
    for (int i = 0; i < 4500; ++i) kr::selectorNamed("raceTestFarFiller" + std::to_string(filler++));
    kr::setMethod(RaceBase::classObject(), message->selector(), reinterpret_cast<KRImp>(&lateMethod),
                  message->types());
  }
  std::vector<kr::Strong<RaceLeaf>> leaves;
  for (int i = 0; i < kSenders; ++i) leaves.push_back(kr::create<RaceLeaf>());
  std::atomic<int> unexpected{0};
  test_support::runConcurrently(kSenders, [&](int index) {
    for (int round = 0; round < 200; ++round) {
      for (const kr::Message<int32_t()>* message : far)
        if (kr::send(leaves[(index + round) % kSenders], *message) != 5) unexpected.fetch_add(1);
      if (kr::send(leaves[index], sel::raceTestValue) != 1) unexpected.fetch_add(1);
      if (index == 0 && round % 50 == 0) {
        // Clearing every slot (a new base class) while the others read and refill them.
        kr::setSuperclass(RaceLeaf::classObject(), RaceBase::classObject());
      }
    }
  });
  EXPECT_EQ(unexpected.load(), 0);
}

TEST(DispatchRace, SelectorsFoundByNumberWhileNamesAreAdded) {
  // Readers look selectors up by number (as every first send does) without a lock, while one
  // thread adds more names than a chunk of the selector table holds.
  constexpr int kReaders = 4;
  constexpr int kNewNames = 3000;
  std::atomic<bool> done{false};
  std::atomic<int> unexpected{0};
  test_support::runConcurrently(kReaders + 1, [&](int index) {
    if (index == kReaders) {
      for (int i = 0; i < kNewNames; ++i) {
        kr::Selector added = kr::selectorNamed("raceTestNamed" + std::to_string(i));
        if (kr::selectorAtIndex(added->index) != added) unexpected.fetch_add(1);
      }
      done.store(true, std::memory_order_release);
      return;
    }
    uint32_t probe = static_cast<uint32_t>(index);
    while (!done.load(std::memory_order_acquire)) {
      uint32_t count = kr::selectorCount();
      probe = probe * 1103515245u + 12345u;
      uint32_t number = 1 + probe % count;
      kr::Selector found = kr::selectorAtIndex(number);
      if (!found || found->index != number || !found->name || found->name[0] == '\0') unexpected.fetch_add(1);
      if (kr::selectorAtIndex(count + 1) != nullptr && kr::selectorCount() == count) unexpected.fetch_add(1);
    }
  });
  EXPECT_EQ(unexpected.load(), 0);
}

}  // namespace
