// The validation manager runs a bundle's closures in order and stops at the first that answers
// false; it installs an override only when its validations pass, and reports what it refused.
#include <gtest/gtest.h>

#include <ostream>
#include <optional>
#include <string>
#include <vector>

#include "accessibility/AccessibilityBundleInterface.h"
#include "accessibility/QYPerformValidationChecks.h"
#include "accessibility/QYValidationManager.h"
#include "accessibility/QYValidator.h"
#include "accessibility/VTAccessibilitySafeCategory.h"
#include "runtime/Autorelease.h"
#include "runtime/ClassDefinition.h"
#include "runtime/Introspection.h"
#include "runtime/MethodReplacement.h"
#include "runtime/RootMessages.h"
#include "system/LogCapture.h"
#include "toolkit/VTView.h"

KR_MESSAGE(managerFixtureCardView, "managerFixtureCardView", VTView*());

namespace {

VTView* noCardView(KRObject*) { return nullptr; }
bool isElement(KRObject*) { return true; }
KRClass* safeCategoryBase(KRClass*) { return VTAccessibilitySafeCategory::classObject(); }

}  // namespace

// Targets: each override below has a target of its own, so that no test sees another's install.
KR_UNTYPED_CLASS(ManagerCell, "ManagerCell", hidden, &VTView::classObject,
                 kr::instanceMethod<&noCardView>(sel::managerFixtureCardView))
KR_UNTYPED_CLASS(ManagerMismatchCell, "ManagerMismatchCell", hidden, &VTView::classObject)
KR_UNTYPED_CLASS(ManagerForbiddenCell, "ManagerForbiddenCell", hidden, &VTView::classObject,
                 kr::instanceMethod<&noCardView>(sel::managerFixtureCardView))
KR_UNTYPED_CLASS(ManagerDebugCell, "ManagerDebugCell", hidden, &VTView::classObject,
                 kr::instanceMethod<&noCardView>(sel::managerFixtureCardView))

#define MANAGER_FIXTURE_OVERRIDE(Name, TargetName, Validations)                                              \
  namespace {                                                                                                 \
  KRString* Name##_targetName(KRClass*) { return KR_STR(TargetName); }                                        \
  void Name##_validations(KRClass*, KRObject* validator) { Validations; }                                      \
  }                                                                                                           \
  KR_UNTYPED_CLASS(Name##_super, "__" #Name "_super", hidden, &VTAccessibilitySafeCategory::classObject)      \
  KR_UNTYPED_CLASS(Name, #Name, hidden, KR_CLASS_GETTER(Name##_super),                                        \
                   kr::classMethod<&Name##_targetName>(sel::safeCategoryTargetClassName),                      \
                   kr::classMethod<&safeCategoryBase>(sel::safeCategoryBaseClass),                            \
                   kr::classMethod<&Name##_validations>(sel::_accessibilityPerformValidations_),               \
                   kr::instanceMethod<&isElement>(sel::isAccessibilityElement))

#define ASK_FOR_CARD_VIEW(TargetName)                                                                           \
  kr::send(validator, sel::validateClass_hasInstanceMethod_withFullSignature_, KR_STR(TargetName),            \
           KR_STR("managerFixtureCardView"), "@", kNullTypeCode)

MANAGER_FIXTURE_OVERRIDE(ManagerCellAccessibility, "ManagerCell", ASK_FOR_CARD_VIEW("ManagerCell"))
MANAGER_FIXTURE_OVERRIDE(ManagerMismatchCellAccessibility, "ManagerMismatchCell",
                         ASK_FOR_CARD_VIEW("ManagerMismatchCell");
                         kr::send(validator, sel::validateClass_hasInstanceVariable_withType_,
                                  KR_STR("ManagerMismatchCell"), KR_STR("_titleLabel"), "VTLabel"))
MANAGER_FIXTURE_OVERRIDE(ManagerForbiddenCellAccessibility, "ManagerForbiddenCell", ASK_FOR_CARD_VIEW("ManagerForbiddenCell"))
MANAGER_FIXTURE_OVERRIDE(ManagerDebugCellAccessibility, "ManagerDebugCell", ASK_FOR_CARD_VIEW("ManagerDebugCell"))
MANAGER_FIXTURE_OVERRIDE(ManagerAbsentTargetAccessibility, "ManagerNoSuchCell", (void)validator)

// Overrides that name their base wrongly, or not at all; they share one target, which none of
// them may change.
KR_UNTYPED_CLASS(ManagerBaseCell, "ManagerBaseCell", hidden, &VTView::classObject)
namespace {
KRString* baseCellName(KRClass*) { return KR_STR("ManagerBaseCell"); }
KRClass* viewAsBase(KRClass*) { return VTView::classObject(); }
KRClass* noBase(KRClass*) { return nullptr; }
void noValidations(KRClass*, KRObject*) {}
}  // namespace
#define MANAGER_FIXTURE_BASE_OVERRIDE(Name, ...)                                                         \
  KR_UNTYPED_CLASS(Name##_super, "__" #Name "_super", hidden, &VTAccessibilitySafeCategory::classObject) \
  KR_UNTYPED_CLASS(Name, #Name, hidden, KR_CLASS_GETTER(Name##_super),                                   \
                   kr::classMethod<&baseCellName>(sel::safeCategoryTargetClassName),                      \
                   kr::classMethod<&noValidations>(sel::_accessibilityPerformValidations_),               \
                   kr::instanceMethod<&isElement>(sel::isAccessibilityElement) __VA_OPT__(, ) __VA_ARGS__)
MANAGER_FIXTURE_BASE_OVERRIDE(ManagerViewBaseAccessibility, kr::classMethod<&viewAsBase>(sel::safeCategoryBaseClass))
MANAGER_FIXTURE_BASE_OVERRIDE(ManagerNullBaseAccessibility, kr::classMethod<&noBase>(sel::safeCategoryBaseClass))
MANAGER_FIXTURE_BASE_OVERRIDE(ManagerUnnamedBaseAccessibility)
// Answers the right base but does not derive from it.
KR_UNTYPED_CLASS(ManagerStrayAccessibility, "ManagerStrayAccessibility", hidden, &VTView::classObject,
                 kr::classMethod<&baseCellName>(sel::safeCategoryTargetClassName),
                 kr::classMethod<&safeCategoryBase>(sel::safeCategoryBaseClass),
                 kr::classMethod<&noValidations>(sel::_accessibilityPerformValidations_))

namespace {

KRObject* newInstance(KRClass* cls) { return kr::autorelease(kr::send(cls, sel::alloc)); }

class ValidationManager : public testing::Test {
 protected:
  void SetUp() override {
    manager = kr::create<QYValidationManager>();
    manager->setValidationTargetName(KR_STR("Fixture QY"));
  }

  kr::AutoreleaseScope scope;
  kr::Strong<QYValidationManager> manager;
};

struct RunCase {
  const char* name;
  bool preValidation;
  bool validations;
  std::optional<bool> postValidation;  // none: no post-validation closure
  std::vector<std::string> closuresRun;
  bool result;
  const char* report;  // "" when nothing is reported
  friend void PrintTo(const RunCase& c, std::ostream* out) { *out << c.name; }
};

class ValidationRun : public testing::TestWithParam<RunCase> {};

TEST_P(ValidationRun, RunsTheClosuresInOrderUntilOneAnswersFalse) {
  const RunCase& c = GetParam();
  kr::AutoreleaseScope scope;
  kr::Strong<QYValidationManager> manager = kr::create<QYValidationManager>();
  std::vector<std::string> run;
  auto closure = [&run, &manager](const char* name, bool answer) {
    return kr::makeClosure<bool(QYValidationManager*)>([&run, name, answer, expected = manager.get()](QYValidationManager* m) {
      EXPECT_EQ(m, expected);
      run.push_back(name);
      return answer;
    });
  };
  auto pre = kr::makeClosure<bool(QYValidationManager*)>([&run, answer = c.preValidation](QYValidationManager* m) {
    m->setValidationTargetName(KR_STR("Fixture QY"));
    m->setOverrideProcessName(KR_STR("Fixture"));
    run.push_back("pre-validation");
    return answer;
  });
  auto validations = closure("validations", c.validations);
  auto post = c.postValidation ? closure("post-validation", *c.postValidation) : nullptr;
  auto installation = kr::makeClosure<void(QYValidationManager*)>([&run](QYValidationManager*) { run.push_back("installation"); });

  EXPECT_EQ(manager->performValidations(validations, pre, post.get(), installation), c.result);
  EXPECT_EQ(run, c.closuresRun);
  std::vector<std::string> expectedReports;
  if (*c.report) expectedReports.push_back(c.report);
  EXPECT_EQ(manager->reports(), expectedReports);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ValidationRun,
    testing::Values(
        RunCase{"AllAnswerTrue", true, true, true, {"pre-validation", "validations", "post-validation", "installation"},
                true, ""},
        RunCase{"NoPostValidation", true, true, std::nullopt, {"pre-validation", "validations", "installation"}, true, ""},
        RunCase{"PreValidationDeclines", false, true, true, {"pre-validation"}, false,
                "Fixture QY: validation checks declined for the process \"Fixture\"; nothing installed"},
        RunCase{"ValidationsFail", true, false, std::nullopt, {"pre-validation", "validations"}, false,
                "Fixture QY: the bundle's validations failed; nothing installed"},
        RunCase{"PostValidationDeclines", true, true, false, {"pre-validation", "validations", "post-validation"}, false,
                "Fixture QY: the post-validation closure declined; nothing installed"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ValidationManager, InstallsAnOverrideWhoseValidationsPass) {
  kr::LogCapture capture;
  EXPECT_TRUE(manager->installSafeCategory(KR_STR("ManagerCellAccessibility"), true));
  ASSERT_EQ(capture.messages().size(), 1u);
  EXPECT_EQ(capture.messages()[0].level, kr::LogLevel::Default);
  EXPECT_TRUE(kr::send(newInstance(KR_CLASS_GETTER(ManagerCell)()), sel::isAccessibilityElement));
  EXPECT_EQ(manager->reports(), std::vector<std::string>{"Fixture QY: installed ManagerCellAccessibility onto ManagerCell"});
}

TEST_F(ValidationManager, FailedValidationsAreReportedOneByOneAndTheTargetIsLeftUnchanged) {
  KRClass* target = KR_CLASS_GETTER(ManagerMismatchCell)();
  EXPECT_FALSE(manager->installSafeCategory(KR_STR("ManagerMismatchCellAccessibility"), true));
  EXPECT_TRUE(kr::ownMethods(target).empty());
  EXPECT_FALSE(kr::send(newInstance(target), sel::isAccessibilityElement));
  EXPECT_EQ(manager->reports(),
            (std::vector<std::string>{
                "Fixture QY: ManagerMismatchCellAccessibility failed a validation: ManagerMismatchCell has instance "
                "method \"managerFixtureCardView\" with signature \"@\"; found: no such instance method",
                "Fixture QY: ManagerMismatchCellAccessibility failed a validation: ManagerMismatchCell has instance "
                "variable \"_titleLabel\" of type \"VTLabel\"; found: no such instance variable",
                "Fixture QY: ManagerMismatchCellAccessibility not installed: 2 of its validations failed; "
                "ManagerMismatchCell is left unchanged"}));
}

TEST_F(ValidationManager, RefusalsGoToTheSystemLogAtTheErrorLevel) {
  kr::LogCapture capture;
  manager->installSafeCategory(KR_STR("ManagerNoSuchAccessibility"), true);
  std::vector<kr::LoggedMessage> messages = capture.messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].level, kr::LogLevel::Error);
  EXPECT_EQ(messages[0].subsystem, "com.quorvane.accessibility");
  EXPECT_EQ(messages[0].text, manager->reports().back());
}

TEST_F(ValidationManager, AnOverrideThatMayNotInteractWithItsTargetIsValidatedButNotInstalled) {
  EXPECT_FALSE(manager->installSafeCategory(KR_STR("ManagerForbiddenCellAccessibility"), false));
  EXPECT_FALSE(kr::send(newInstance(KR_CLASS_GETTER(ManagerForbiddenCell)()), sel::isAccessibilityElement));
  EXPECT_EQ(manager->reports(),
            std::vector<std::string>{
                "Fixture QY: ManagerForbiddenCellAccessibility not installed: it may not interact with its target class"});
}

TEST_F(ValidationManager, ADebugBuildAlsoReportsThePassedChecks) {
  manager->setDebugBuild(true);
  EXPECT_TRUE(manager->installSafeCategory(KR_STR("ManagerDebugCellAccessibility"), true));
  EXPECT_EQ(manager->reports(),
            (std::vector<std::string>{"Fixture QY: validated: ManagerDebugCell has instance method "
                                      "\"managerFixtureCardView\" with signature \"@\"",
                                      "Fixture QY: installed ManagerDebugCellAccessibility onto ManagerDebugCell"}));
}

struct UnknownCase {
  const char* name;
  KRString* (*overrideName)();
  const char* report;
  friend void PrintTo(const UnknownCase& c, std::ostream* out) { *out << c.name; }
};

class InstallationOfWhatIsNotThere : public testing::TestWithParam<UnknownCase> {};

TEST_P(InstallationOfWhatIsNotThere, IsReportedWithTheReason) {
  kr::AutoreleaseScope scope;
  kr::Strong<QYValidationManager> manager = kr::create<QYValidationManager>();
  EXPECT_FALSE(manager->installSafeCategory(GetParam().overrideName(), true));
  EXPECT_EQ(manager->reports(), std::vector<std::string>{GetParam().report});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InstallationOfWhatIsNotThere,
    testing::Values(
        UnknownCase{"NoSuchOverrideClass", [] { return KR_STR("ManagerNoSuchAccessibility"); },
                    "(no validation target): ManagerNoSuchAccessibility not installed: no class of that name is in the "
                    "process"},
        UnknownCase{"NullName", []() -> KRString* { return nullptr; },
                    "(no validation target): (null) not installed: no class of that name is in the process"},
        UnknownCase{"NotAnOverrideClass", [] { return KR_STR("VTView"); },
                    "(no validation target): VTView not installed: it does not answer safeCategoryTargetClassName and "
                    "_accessibilityPerformValidations:"},
        UnknownCase{"TargetNotInTheProcess", [] { return KR_STR("ManagerAbsentTargetAccessibility"); },
                    "(no validation target): ManagerAbsentTargetAccessibility not installed: its target class "
                    "\"ManagerNoSuchCell\" is not in the process"},
        UnknownCase{"BaseNamedAsAnotherClass", [] { return KR_STR("ManagerViewBaseAccessibility"); },
                    "(no validation target): ManagerViewBaseAccessibility not installed: its safeCategoryBaseClass "
                    "answers VTView, not VTAccessibilitySafeCategory, the safe-category base it derives from"},
        UnknownCase{"BaseNamedAsNull", [] { return KR_STR("ManagerNullBaseAccessibility"); },
                    "(no validation target): ManagerNullBaseAccessibility not installed: its safeCategoryBaseClass "
                    "answers null, not VTAccessibilitySafeCategory, the safe-category base it derives from"},
        UnknownCase{"BaseNotNamed", [] { return KR_STR("ManagerUnnamedBaseAccessibility"); },
                    "(no validation target): ManagerUnnamedBaseAccessibility not installed: it does not answer "
                    "safeCategoryBaseClass"},
        UnknownCase{"BaseNamedButNotDerivedFrom", [] { return KR_STR("ManagerStrayAccessibility"); },
                    "(no validation target): ManagerStrayAccessibility not installed: its safeCategoryBaseClass "
                    "answers VTAccessibilitySafeCategory, which it does not derive from"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ValidationChecks, RunOnceATargetAndAProcessAreNamed) {
  kr::AutoreleaseScope scope;
  kr::Strong<QYValidationManager> manager = kr::create<QYValidationManager>();
  EXPECT_FALSE(manager->shouldPerformValidationChecks());
  manager->setValidationTargetName(KR_STR("Fixture QY"));
  EXPECT_FALSE(manager->shouldPerformValidationChecks());
  manager->setOverrideProcessName(KR_STR("Fixture"));
  EXPECT_TRUE(manager->shouldPerformValidationChecks());
}

QYValidationManager* replacementShared = nullptr;

TEST(ValidationChecks, QYPerformValidationChecksAsksTheSharedManager) {
  kr::AutoreleaseScope scope;
  kr::Strong<QYValidationManager> manager = kr::create<QYValidationManager>();
  replacementShared = manager.get();
  kr::ScopedMethodReplacement shared(QYValidationManager::classObject()->metaclass(), sel::sharedInstance,
                                     [](KRObject*) { return replacementShared; });
  EXPECT_FALSE(QYPerformValidationChecks());
  manager->setValidationTargetName(KR_STR("Fixture QY"));
  manager->setOverrideProcessName(KR_STR("Fixture"));
  EXPECT_TRUE(QYPerformValidationChecks());
  replacementShared = nullptr;
  EXPECT_FALSE(QYPerformValidationChecks()) << "no shared manager";
}

TEST(ValidationChecks, TheSharedManagerIsOneForTheProcess) {
  QYValidationManager* shared = kr::send(QYValidationManager::classObject(), sel::sharedInstance);
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(kr::send(QYValidationManager::classObject(), sel::sharedInstance), shared);
}

}  // namespace
