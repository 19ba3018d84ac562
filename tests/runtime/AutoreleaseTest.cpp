// Autorelease scopes on one thread: an autoreleased object stays valid until the innermost
// scope open when it was autoreleased closes, and closing releases newest first.
#include <gtest/gtest.h>

#include "LifecycleProbe.h"
#include "base/KRString.h"
#include "runtime/Autorelease.h"
#include "runtime/RootMessages.h"

namespace {

// Autoreleases a new probe from its own teardown, as a method called during teardown may.
class AutoreleasingProbe : public LifecycleProbe {
  KR_OBJECT(AutoreleasingProbe);

 public:
  static kr::Strong<AutoreleasingProbe> make(ProbeRecord& record) {
    kr::Strong<AutoreleasingProbe> probe = kr::create<AutoreleasingProbe>();
    probe->attach(record, "autoreleasing");
    return probe;
  }
  ~AutoreleasingProbe() override { kr::autorelease(LifecycleProbe::make(*record(), "made during teardown")); }
};

}  // namespace

KR_CLASS(AutoreleasingProbe, LifecycleProbe)

namespace {

TEST(AutoreleaseScopes, KeepAnObjectUntilTheInnermostScopeCloses) {
  ProbeRecord record;
  kr::AutoreleaseScope outer;
  LifecycleProbe* inOuter = kr::autorelease(LifecycleProbe::make(record, "outer"));
  {
    kr::AutoreleaseScope inner;
    LifecycleProbe* inInner = kr::autorelease(LifecycleProbe::make(record, "inner"));
    EXPECT_TRUE(inInner->alive());
    EXPECT_TRUE(inOuter->alive());
    EXPECT_EQ(record.destroyedCount(), 0);
  }
  EXPECT_EQ(record.events(), std::vector<std::string>{"destroyed inner"});
  EXPECT_TRUE(inOuter->alive()) << "an object autoreleased in the outer scope outlives the inner one";
}

TEST(AutoreleaseScopes, ReleaseNewestFirstOnClose) {
  ProbeRecord record;
  {
    kr::AutoreleaseScope scope;
    for (const char* name : {"first", "second", "third"}) kr::autorelease(LifecycleProbe::make(record, name));
  }
  EXPECT_EQ(record.events(), (std::vector<std::string>{"destroyed third", "destroyed second", "destroyed first"}));
}

TEST(AutoreleaseScopes, ReleaseObjectsAutoreleasedWhileTheScopeCloses) {
  ProbeRecord record;
  std::size_t pendingBefore = kr::pendingAutoreleaseCount();
  {
    kr::AutoreleaseScope scope;
    kr::autorelease(AutoreleasingProbe::make(record));
  }
  EXPECT_EQ(record.events(), (std::vector<std::string>{"destroyed autoreleasing", "destroyed made during teardown"}));
  EXPECT_EQ(kr::pendingAutoreleaseCount(), pendingBefore);
}

TEST(AutoreleaseScopes, RetainAutoreleaseLeavesTheOwnersHoldAlone) {
  ProbeRecord record;
  kr::Strong<LifecycleProbe> owner = LifecycleProbe::make(record);
  {
    kr::AutoreleaseScope scope;
    EXPECT_EQ(kr::retainAutorelease(owner.get()), owner.get());
    EXPECT_EQ(kr::strongCount(owner.get()), 2u);
    owner.reset();
    EXPECT_EQ(record.destroyedCount(), 0) << "the scope still holds it";
  }
  EXPECT_EQ(record.destroyedCount(), 1);
}

TEST(AutoreleaseScopes, CountWhatTheyHoldAndIgnoreNull) {
  ProbeRecord record;
  kr::AutoreleaseScope scope;
  std::size_t before = kr::pendingAutoreleaseCount();
  EXPECT_EQ(kr::autorelease(kr::Strong<LifecycleProbe>()), nullptr);
  EXPECT_EQ(kr::pendingAutoreleaseCount(), before);
  {
    kr::AutoreleaseScope inner;
    for (int i = 0; i < 1000; ++i) kr::autorelease(LifecycleProbe::make(record));
    EXPECT_EQ(kr::pendingAutoreleaseCount(), before + 1000);
  }
  EXPECT_EQ(kr::pendingAutoreleaseCount(), before);
  EXPECT_EQ(record.destroyedCount(), 1000);
}

TEST(AutoreleaseScopes, PushAndPopByMarker) {
  ProbeRecord record;
  kr::AutoreleaseMarker marker = kr::autoreleaseScopePush();
  kr::autorelease(LifecycleProbe::make(record));
  kr::autoreleaseScopePop(marker);
  EXPECT_EQ(record.destroyedCount(), 1);
}

TEST(AutoreleaseScopes, ResultsOfSendsStayValidUntilTheScopeCloses) {
  kr::Strong<KRObject> object = kr::create<LifecycleProbe>();
  kr::AutoreleaseScope scope;
  KRString* description = kr::send(object, sel::description);
  ASSERT_NE(description, nullptr);
  EXPECT_EQ(kr::strongCount(description), 1u) << "only the scope holds it";
  EXPECT_EQ(description->text().rfind("<LifecycleProbe: ", 0), 0u);
}

}  // namespace
