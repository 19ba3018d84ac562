// Zeroing weak references on one thread: they read as their object while it lives and as null
// from the moment its last strong reference goes, including during its own teardown.
#include <gtest/gtest.h>

#include "LifecycleProbe.h"
#include "base/KRString.h"
#include "runtime/RootMessages.h"
#include "runtime/Weak.h"

namespace {

// Reads a weak reference to itself while it is torn down.
class SelfWatchingProbe : public LifecycleProbe {
  // The class is registered below, outside the unnamed namespace, with LifecycleProbe as its base.
  KR_OBJECT(SelfWatchingProbe);

 public:
  // Not owned. It must point to a live weak reference before an instance is destroyed, because the
  // destructor uses it without a null check.
  static inline kr::Weak<KRObject>* watcher = nullptr;
  // Starts as true, so the test also fails if the destructor does not run at all.
  static inline bool sawItselfDuringTeardown = true;
  ~SelfWatchingProbe() override { sawItselfDuringTeardown = static_cast<bool>(watcher->load()); }
};

}  // namespace

KR_CLASS(SelfWatchingProbe, LifecycleProbe)

namespace {

TEST(WeakReferences, ReadAsTheObjectWhileItLivesAndNullAfter) {
  ProbeRecord record;
  kr::Strong<LifecycleProbe> probe = LifecycleProbe::make(record);
  kr::Weak<LifecycleProbe> weak(probe);
  // Made while the object lives, so that two separate references have to read null afterwards.
  kr::Weak<LifecycleProbe> copy = weak;
  {
    kr::Strong<LifecycleProbe> loaded = weak.load();
    EXPECT_EQ(loaded.get(), probe.get());
    // The two holds are probe and loaded. When the block ends loaded goes, and the count is back
    // at 1.
    EXPECT_EQ(kr::strongCount(probe.get()), 2u) << "a read gives a strong hold";
  }
  EXPECT_EQ(kr::strongCount(probe.get()), 1u) << "weak references hold no strong count";
  EXPECT_FALSE(weak.expired());
  probe.reset();
  EXPECT_EQ(record.destroyedCount(), 1) << "weak references do not keep the object";
  EXPECT_EQ(weak.load().get(), nullptr);
  EXPECT_EQ(copy.load().get(), nullptr);
  EXPECT_TRUE(weak.expired());
  // Copying a reference whose object has gone must give another one that reads null, not one that
  // touches the dead object.
  kr::Weak<LifecycleProbe> copiedAfterDeath = weak;
  EXPECT_EQ(copiedAfterDeath.load().get(), nullptr);
}

TEST(WeakReferences, ReadAsNullDuringTheObjectsTeardown) {
  kr::Strong<SelfWatchingProbe> probe = kr::create<SelfWatchingProbe>();
  kr::Weak<KRObject> weak(probe.get());
  SelfWatchingProbe::watcher = &weak;
  // Drops the only strong reference, so the destructor runs inside this call and has stored its
  // answer before the next line.
  probe.reset();
  // The static pointer would otherwise outlive the local weak reference it points to.
  SelfWatchingProbe::watcher = nullptr;
  EXPECT_FALSE(SelfWatchingProbe::sawItselfDuringTeardown);
}

TEST(WeakReferences, CanBeReassignedAndOutliveOrPrecedeTheirObjects) {
  ProbeRecord record;
  kr::Strong<LifecycleProbe> first = LifecycleProbe::make(record, "first");
  kr::Strong<LifecycleProbe> second = LifecycleProbe::make(record, "second");
  kr::Weak<LifecycleProbe> weak;
  EXPECT_EQ(weak.load().get(), nullptr) << "an empty weak reference reads null";
  weak = first.get();
  EXPECT_EQ(weak.load().get(), first.get());
  weak = second.get();
  EXPECT_EQ(weak.load().get(), second.get());
  // The weak reference has moved on to second, so the end of its former object must not clear it.
  first.reset();
  EXPECT_EQ(weak.load().get(), second.get());
  {
    // Refers to the same object as weak and goes first; its removal must leave the other reference
    // in place.
    kr::Weak<LifecycleProbe> shortLived(second);
  }
  EXPECT_EQ(weak.load().get(), second.get()) << "a weak reference that goes first changes nothing";
  // Cleared while second still lives, so the object's end finds no weak reference of this test on
  // it.
  weak = nullptr;
  second.reset();
  EXPECT_EQ(record.destroyedCount(), 2);
}

TEST(WeakReferences, ToImmortalObjectsAlwaysRead) {
  // No strong reference is held here: the constant string does not depend on one. The comparison
  // below also expects both uses of KR_STR with the same text to give the same object.
  kr::Weak<KRString> weak(KR_STR("constant"));
  EXPECT_EQ(weak.load().get(), KR_STR("constant"));
}

}  // namespace
