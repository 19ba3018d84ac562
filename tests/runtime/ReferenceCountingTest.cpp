// Strong references and object lifetime: an object goes when its last strong reference goes,
// with the teardown of every class in its chain, in order.
#include <gtest/gtest.h>

#include "LifecycleProbe.h"
#include "runtime/RootMessages.h"

namespace {

// Teardown runs the subclass's destructor body, then its members, then the base's body.
class TeardownProbe : public LifecycleProbe {
  KR_OBJECT(TeardownProbe);

 public:
  static kr::Strong<TeardownProbe> make(ProbeRecord& record) {
    kr::Strong<TeardownProbe> probe = kr::create<TeardownProbe>();
    // The name belongs to the LifecycleProbe part of the object, so its event is written when the
    // base's destructor runs, last of the three.
    probe->attach(record, "base");
    // The member writes to the same record, which puts its destruction in one sequence with the
    // events of its owner.
    probe->member_ = LifecycleProbe::make(record, "member");
    return probe;
  }
  // The record is reached through the base, which is still whole while this body runs.
  ~TeardownProbe() override { record()->noteTeardown("subclass teardown"); }

 private:
  // Destroyed after the destructor body above and before the base's destructor, by the C++ rules
  // for members.
  kr::Strong<LifecycleProbe> member_;
};

}  // namespace

KR_CLASS(TeardownProbe, LifecycleProbe)

namespace {

TEST(ObjectLifetime, TeardownRunsSubclassThenMembersThenBase) {
  ProbeRecord record;
  // The returned reference is a temporary that dies at the end of this statement, so the whole
  // teardown is over before the events are read.
  TeardownProbe::make(record);
  EXPECT_EQ(record.events(), (std::vector<std::string>{"subclass teardown", "destroyed member", "destroyed base"}));
}

TEST(ObjectLifetime, LastOfManyStrongReferencesDestroys) {
  ProbeRecord record;
  kr::Strong<LifecycleProbe> first = LifecycleProbe::make(record);
  kr::Strong<LifecycleProbe> second = first;
  // A hold through a base type counts on the same object: first, second and asBase make 3.
  kr::Strong<KRObject> asBase = second;
  EXPECT_EQ(kr::strongCount(first.get()), 3u);
  kr::Strong<LifecycleProbe> moved = std::move(first);
  EXPECT_EQ(kr::strongCount(moved.get()), 3u) << "a move hands the hold over";
  EXPECT_FALSE(first);
  second.reset();
  moved = nullptr;
  EXPECT_EQ(record.destroyedCount(), 0);
  EXPECT_EQ(kr::strongCount(asBase.get()), 1u);
  asBase = kr::Strong<KRObject>();
  EXPECT_EQ(record.destroyedCount(), 1);
}

TEST(ObjectLifetime, AssigningOverTheLastReferenceDestroysTheOldObjectOnly) {
  ProbeRecord record;
  kr::Strong<LifecycleProbe> slot = LifecycleProbe::make(record, "old");
  // The new probe is complete before the old one is let go, and the slot then holds it, so
  // "destroyed old" is the only event.
  slot = LifecycleProbe::make(record, "new");
  EXPECT_EQ(record.events(), std::vector<std::string>{"destroyed old"});
  kr::Strong<LifecycleProbe>& same = slot;
  // The count is 1 here. An assignment that released the old value before securing the new one
  // would destroy the object it is about to keep.
  slot = same;  // assigning an object to its own holder keeps it
  EXPECT_EQ(record.destroyedCount(), 1);
}

TEST(ObjectLifetime, LeakAndAdoptHandOverTheHoldWithoutCounting) {
  ProbeRecord record;
  // The hold now belongs to the raw pointer, and someone must take it over. Adopting does so
  // without a retain; if it counted, the total would be 2 and the reset below would not destroy
  // the probe.
  LifecycleProbe* raw = LifecycleProbe::make(record).leak();
  EXPECT_EQ(kr::strongCount(raw), 1u);
  kr::Strong<LifecycleProbe> adopted(kr::adopt, raw);
  EXPECT_EQ(kr::strongCount(raw), 1u);
  adopted.reset();
  EXPECT_EQ(record.destroyedCount(), 1);
}

TEST(ObjectLifetime, CheckedDowncastMovesTheHoldOnlyToTheRightClass) {
  ProbeRecord record;
  kr::Strong<KRObject> held = LifecycleProbe::make(record);
  // The object is a plain LifecycleProbe, and TeardownProbe is a subclass of that, so the cast is
  // refused by the object's real class.
  kr::Strong<TeardownProbe> wrong = kr::objectCast<TeardownProbe>(std::move(held));
  EXPECT_FALSE(wrong);
  ASSERT_TRUE(held) << "a refused downcast leaves the hold where it was";
  // Kept for the comparison after the cast, when held is empty.
  KRObject* object = held.get();
  kr::Strong<LifecycleProbe> right = kr::objectCast<LifecycleProbe>(std::move(held));
  EXPECT_EQ(right.get(), object);
  EXPECT_FALSE(held);
  EXPECT_EQ(kr::strongCount(object), 1u) << "the hold moves without a count";
  right.reset();
  EXPECT_EQ(record.destroyedCount(), 1);
}

TEST(ObjectLifetime, AnObjectKeptForTheProcessOutlivesItsLastStrongReference) {
  // Static because the probe made with this record is never destroyed, so the record has to
  // outlive the test body too.
  static ProbeRecord record;
  static LifecycleProbe* const kept = kr::immortal(LifecycleProbe::make(record));
  // No hold is left to match this release; for a counted object it would be one too many.
  kr::release(kept);
  EXPECT_EQ(record.destroyedCount(), 0);
  EXPECT_TRUE(kept->alive());
}

TEST(ObjectLifetime, ImmortalObjectsIgnoreRetainAndRelease) {
  KRClass* cls = LifecycleProbe::classObject();
  // Class objects are immortal: their count reads kImmortal, and neither the balanced hold nor the
  // extra release below may change it.
  uint32_t before = kr::strongCount(cls);
  { kr::Strong<KRClass> held(cls); }
  kr::release(cls);
  EXPECT_EQ(kr::strongCount(cls), before);
  EXPECT_EQ(before, kr::kImmortal);
}

}  // namespace
