// Installing an override class onto its target class: the override answers for every instance
// of the target, and its base calls reach what the target answered before, be it the target's
// own implementation or an inherited one. Refused installations change nothing.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "accessibility/SafeCategoryInstallation.h"
#include "accessibility/VTAccessibilitySafeCategory.h"
#include "runtime/Autorelease.h"
#include "runtime/ClassDefinition.h"
#include "runtime/Introspection.h"
#include "runtime/RootMessages.h"
#include "toolkit/VTView.h"

namespace {

constexpr uint64_t kTargetOwnTrait = 0x100;
constexpr uint64_t kOverrideTrait = 0x1000;

// The target has its own accessibilityTraits and inherits accessibilityValue from VTView.
class InstallTargetCell : public VTView {
  KR_OBJECT(InstallTargetCell);

 public:
  uint64_t ownTraits() { return VTView::accessibilityTraits() | kTargetOwnTrait; }
};

class InstallTargetSubcell : public InstallTargetCell {
  KR_OBJECT(InstallTargetSubcell);
};

}  // namespace

KR_CLASS(InstallTargetCell, VTView, kr::instanceMethod<&InstallTargetCell::ownTraits>(sel::accessibilityTraits))
KR_CLASS(InstallTargetSubcell, InstallTargetCell)

KR_DECLARE_CLASS_GETTER(InstallTargetCellAccessibility);

namespace {

uint64_t overrideTraits(KRObject* self) {
  return kr::sendSuper(self, KR_CLASS_GETTER(InstallTargetCellAccessibility)(), sel::accessibilityTraits) |
         kOverrideTrait;
}

KRString* overrideValue(KRObject* self) {
  KRString* inherited = kr::sendSuper(self, KR_CLASS_GETTER(InstallTargetCellAccessibility)(), sel::accessibilityValue);
  return kr::autorelease(KRString::make("override of " + (inherited ? inherited->text() : std::string("nothing"))));
}

bool overrideIsElement(KRObject*) { return true; }

}  // namespace

KR_UNTYPED_CLASS(InstallTargetCellAccessibility_super, "__InstallTargetCellAccessibility_super", hidden,
                 &VTAccessibilitySafeCategory::classObject)
KR_UNTYPED_CLASS(InstallTargetCellAccessibility, "InstallTargetCellAccessibility", hidden,
                 KR_CLASS_GETTER(InstallTargetCellAccessibility_super),
                 kr::instanceMethod<&overrideTraits>(sel::accessibilityTraits),
                 kr::instanceMethod<&overrideValue>(sel::accessibilityValue),
                 kr::instanceMethod<&overrideIsElement>(sel::isAccessibilityElement))

namespace {

class InstalledOverride : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    kr::Result<void> done = kr::accessibility::installSafeCategoryClass(KR_CLASS_GETTER(InstallTargetCellAccessibility)(),
                                                                         InstallTargetCell::classObject());
    installed = done.has_value();
    EXPECT_TRUE(done) << done.error().message();
  }

  void SetUp() override {
    ASSERT_TRUE(installed);
    cell = kr::create<InstallTargetCell>();
  }

  static inline bool installed = false;
  kr::AutoreleaseScope scope;
  kr::Strong<InstallTargetCell> cell;
};

TEST_F(InstalledOverride, BaseCallReachesTheTargetsOwnImplementation) {
  cell->setAccessibilityTraits(0x1);
  EXPECT_EQ(kr::send(cell, sel::accessibilityTraits), 0x1 | kTargetOwnTrait | kOverrideTrait);
}

TEST_F(InstalledOverride, BaseCallReachesWhatTheTargetInherits) {
  cell->setAccessibilityValue(KR_STR("3 items"));
  EXPECT_EQ(kr::send(cell, sel::accessibilityValue)->text(), "override of 3 items");
  cell->setAccessibilityValue(nullptr);
  EXPECT_EQ(kr::send(cell, sel::accessibilityValue)->text(), "override of nothing");
}

TEST_F(InstalledOverride, OverrideAnswersForInstancesOfTheTargetsSubclasses) {
  kr::Strong<InstallTargetSubcell> subcell = kr::create<InstallTargetSubcell>();
  EXPECT_TRUE(kr::send(subcell, sel::isAccessibilityElement));
  EXPECT_EQ(kr::send(subcell, sel::accessibilityTraits), kTargetOwnTrait | kOverrideTrait);
}

TEST_F(InstalledOverride, TargetsBaseClassIsUntouched) {
  kr::Strong<VTView> view = kr::create<VTView>();
  EXPECT_FALSE(kr::send(view, sel::isAccessibilityElement));
  EXPECT_EQ(kr::send(view, sel::accessibilityTraits), 0u);
}

TEST_F(InstalledOverride, TargetAnswersTheSafeCategoryReaders) {
  cell->setAccessibilityLabel(KR_STR("Cell"));
  EXPECT_EQ(kr::send(cell, sel::safeValueForKey_, KR_STR("accessibilityLabel")), KR_STR("Cell"));
}

TEST_F(InstalledOverride, IntermediateBaseHoldsTheTargetsOwnImplementationsOnly) {
  KRClass* intermediate = KR_CLASS_GETTER(InstallTargetCellAccessibility_super)();
  std::vector<std::string> names;
  for (const auto& method : kr::ownMethods(intermediate)) names.push_back(method.selector->name);
  EXPECT_EQ(names, std::vector<std::string>{"accessibilityTraits"});
  EXPECT_EQ(intermediate->superclass(), VTView::classObject());
}

TEST_F(InstalledOverride, SecondInstallationIsRefusedAndChangesNothing) {
  kr::Result<void> again = kr::accessibility::installSafeCategoryClass(KR_CLASS_GETTER(InstallTargetCellAccessibility)(),
                                                                        InstallTargetCell::classObject());
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error().message(), "InstallTargetCellAccessibility is already installed");
  EXPECT_EQ(kr::send(cell, sel::accessibilityTraits), kTargetOwnTrait | kOverrideTrait);
}

}  // namespace

// Pairs of classes that must not be installed, one pair for each reason.
namespace {

uint64_t refusalTraits(KRObject*) { return 0x7; }
int64_t refusalSignedTraits(KRObject*) { return 0x8; }

class RefusalTarget : public VTView {
  KR_OBJECT(RefusalTarget);
};

class RefusalOverrideAsTarget : public VTAccessibilitySafeCategory {
  KR_OBJECT(RefusalOverrideAsTarget);
};

}  // namespace

KR_CLASS(RefusalTarget, VTView, kr::instanceMethod<&refusalTraits>(sel::accessibilityTraits))
KR_CLASS(RefusalOverrideAsTarget, VTAccessibilitySafeCategory)

KR_UNTYPED_CLASS(RefusalWithoutIntermediateAccessibility, "RefusalWithoutIntermediateAccessibility", hidden,
                 &VTAccessibilitySafeCategory::classObject, kr::instanceMethod<&refusalTraits>(sel::accessibilityTraits))

KR_UNTYPED_CLASS(RefusalBusyAccessibility_super, "__RefusalBusyAccessibility_super", hidden,
                 &VTAccessibilitySafeCategory::classObject, kr::instanceMethod<&refusalTraits>(sel::accessibilityTraits))
KR_UNTYPED_CLASS(RefusalBusyAccessibility, "RefusalBusyAccessibility", hidden,
                 KR_CLASS_GETTER(RefusalBusyAccessibility_super),
                 kr::instanceMethod<&refusalTraits>(sel::accessibilityTraits))

KR_UNTYPED_CLASS(RefusalMisplacedAccessibility_super, "__RefusalMisplacedAccessibility_super", hidden,
                 &VTView::classObject)
KR_UNTYPED_CLASS(RefusalMisplacedAccessibility, "RefusalMisplacedAccessibility", hidden,
                 KR_CLASS_GETTER(RefusalMisplacedAccessibility_super),
                 kr::instanceMethod<&refusalTraits>(sel::accessibilityTraits))

KR_UNTYPED_CLASS(RefusalGoodAccessibility_super, "__RefusalGoodAccessibility_super", hidden,
                 &VTAccessibilitySafeCategory::classObject)
KR_UNTYPED_CLASS(RefusalGoodAccessibility, "RefusalGoodAccessibility", hidden,
                 KR_CLASS_GETTER(RefusalGoodAccessibility_super),
                 kr::instanceMethod<&refusalTraits>(sel::accessibilityTraits))

// Its target answers accessibilityTraits with another signature than the override's.
KR_UNTYPED_CLASS(RefusalConflictTarget, "RefusalConflictTarget", hidden, &VTView::classObject)

namespace {

struct RefusalCase {
  const char* name;
  KRClass* (*overrideClass)();
  KRClass* (*target)();
  const char* problem;
  friend void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }
};

class InstallationRefusal : public testing::TestWithParam<RefusalCase> {
 protected:
  static void SetUpTestSuite() {
    kr::setMethod(KR_CLASS_GETTER(RefusalConflictTarget)(), sel::accessibilityTraits.selector(),
                  reinterpret_cast<KRImp>(&refusalSignedTraits), "q");
  }
};

std::vector<std::string> ownMethodNames(KRClass* cls) {
  std::vector<std::string> names;
  if (cls)
    for (const auto& method : kr::ownMethods(cls)) names.push_back(method.selector->name + (":" + method.types));
  return names;
}

TEST_P(InstallationRefusal, IsReportedAndLeavesTargetAndOverrideUnchanged) {
  const RefusalCase& c = GetParam();
  KRClass* overrideClass = c.overrideClass ? c.overrideClass() : nullptr;
  KRClass* target = c.target ? c.target() : nullptr;
  std::vector<std::string> targetBefore = ownMethodNames(target);
  KRClass* intermediateBaseBefore = overrideClass && overrideClass->superclass() ? overrideClass->superclass()->superclass() : nullptr;

  kr::Result<void> installed = kr::accessibility::installSafeCategoryClass(overrideClass, target);
  ASSERT_FALSE(installed);
  EXPECT_EQ(installed.error().message(), c.problem);
  EXPECT_EQ(ownMethodNames(target), targetBefore);
  if (overrideClass && overrideClass->superclass()) {
    EXPECT_EQ(overrideClass->superclass()->superclass(), intermediateBaseBefore);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InstallationRefusal,
    testing::Values(
        RefusalCase{"WithoutIntermediateBase", KR_CLASS_GETTER(RefusalWithoutIntermediateAccessibility),
                    &RefusalTarget::classObject,
                    "RefusalWithoutIntermediateAccessibility does not derive from its intermediate base "
                    "__RefusalWithoutIntermediateAccessibility_super"},
        RefusalCase{"IntermediateBaseWithMembers", KR_CLASS_GETTER(RefusalBusyAccessibility),
                    &RefusalTarget::classObject, "__RefusalBusyAccessibility_super has members of its own"},
        RefusalCase{"IntermediateBaseElsewhere", KR_CLASS_GETTER(RefusalMisplacedAccessibility),
                    &RefusalTarget::classObject,
                    "__RefusalMisplacedAccessibility_super does not derive from VTAccessibilitySafeCategory"},
        RefusalCase{"TargetIsAnOverride", KR_CLASS_GETTER(RefusalGoodAccessibility),
                    &RefusalOverrideAsTarget::classObject,
                    "RefusalOverrideAsTarget is an override class, not a target class"},
        RefusalCase{"SignaturesDiffer", KR_CLASS_GETTER(RefusalGoodAccessibility),
                    KR_CLASS_GETTER(RefusalConflictTarget),
                    "RefusalGoodAccessibility answers 'accessibilityTraits' with signature \"Q\", "
                    "RefusalConflictTarget with \"q\""},
        RefusalCase{"NoTarget", KR_CLASS_GETTER(RefusalGoodAccessibility), nullptr,
                    "no override class or no target class given"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
