// The three bundles load from the staging tree into a process that holds their target modules,
// and each installs its override class onto its target class.
#include <gtest/gtest.h>

#include <ostream>
#include <algorithm>
#include <string>
#include <vector>

#include "LoadedBundles.h"
#include "accessibility/AccessibilityBundleInterface.h"
#include "accessibility/QYValidationManager.h"
#include "accessibility/VTAccessibilitySafeCategory.h"
#include "runtime/Introspection.h"
#include "runtime/RootMessages.h"

namespace {

struct Member {
  const char* bundle;
  const char* glueClass;
  bool answersAccessibilityBundles;
  const char* validationTarget;
  const char* overrideClass;
  const char* targetClass;
  std::vector<std::string> instanceMethods;  // in the order the override class declares them
  std::vector<std::string> intermediateMethods;  // the target's own implementations, moved there
  const char* intermediateBase;
  friend void PrintTo(const Member& c, std::ostream* out) { *out << c.bundle; }
};

const Member kMembers[] = {
    {"VoicePrefs", "QYVoicePrefsGlue", false, "Voice Prefs", "AssistantActionDonationCellAccessibility",
     "AssistantActionDonationCell",
     {"isAccessibilityElement", "accessibilityLabel", "accessibilityValue", "accessibilityTraits"}, {}, "VTView"},
    {"CapturioFramework", "QYCapturioFrameworkGlue", false, "CapturioFramework QY", "CQScreenshotsWindowAccessibility",
     "CQScreenshotsWindow", {"_accessibilityCanBeConsideredAsMainWindow"}, {}, "VTWindow"},
    {"MarquelleFramework", "QYMarquelleGlue", true, "Marquelle QY Bundle",
     "MarquelleGridCollectionViewCellAccessibility", "MarquelleGridCollectionViewCell",
     {"isAccessibilityElement", "accessibilityLabel", "accessibilityTraits"}, {"accessibilityTraits"}, "VTView"},
};

class LoadedBundle : public testing::TestWithParam<Member> {
 protected:
  const kr::accessibility::BundleLoadResult& result() {
    const auto& all = accessibility_tests::loadedBundles();
    std::string folder = std::string("/") + GetParam().bundle + ".bundle";
    auto found = std::find_if(all.begin(), all.end(), [&](const auto& r) { return r.bundlePath.ends_with(folder); });
    EXPECT_NE(found, all.end()) << "no result for " << folder;
    return *found;
  }
  KRClass* overrideClass() { return kr::lookUpClass(GetParam().overrideClass); }
};

std::vector<std::string> methodNames(KRClass* cls) {
  std::vector<std::string> names;
  for (const auto& method : kr::ownMethods(cls)) names.push_back(method.selector->name);
  return names;
}

TEST_P(LoadedBundle, IsLoadedAndItsGlueInitialised) {
  const auto& loaded = result();
  EXPECT_TRUE(loaded.loaded) << (loaded.loaded ? "" : loaded.loaded.error().message());
  EXPECT_EQ(loaded.glueClassName, GetParam().glueClass);
  EXPECT_EQ(loaded.glueAnswersAccessibilityBundles, GetParam().answersAccessibilityBundles);
  EXPECT_EQ(loaded.accessibilityBundles.get(), nullptr);
}

TEST_P(LoadedBundle, ItsOverrideIsInstalledOntoItsTarget) {
  (void)result();
  std::vector<std::string> reports = QYValidationManager::sharedInstance(nullptr)->reports();
  std::string installed = std::string(GetParam().validationTarget) + ": installed " + GetParam().overrideClass +
                          " onto " + GetParam().targetClass;
  EXPECT_NE(std::find(reports.begin(), reports.end(), installed), reports.end()) << installed;
  KRClass* target = kr::lookUpClass(GetParam().targetClass);
  ASSERT_NE(target, nullptr);
  for (const std::string& name : GetParam().instanceMethods) {
    auto answering = kr::findMethod(target, kr::selectorNamed(name));
    auto overriding = kr::findMethod(overrideClass(), kr::selectorNamed(name));
    ASSERT_TRUE(answering && overriding) << name;
    EXPECT_EQ(answering->implementation, overriding->implementation) << name;
  }
}

TEST_P(LoadedBundle, OverrideClassHasTheFrameOfItsFamily) {
  (void)result();
  KRClass* cls = overrideClass();
  ASSERT_NE(cls, nullptr) << "the installation names the class only by its name";
  EXPECT_EQ(methodNames(cls->metaclass()),
            (std::vector<std::string>{"safeCategoryTargetClassName", "safeCategoryBaseClass",
                                      "_accessibilityPerformValidations:"}));
  EXPECT_EQ(methodNames(cls), GetParam().instanceMethods);
  EXPECT_TRUE(kr::ownInstanceVariables(cls).empty());
  EXPECT_TRUE(kr::ownProtocols(cls).empty());

  KRString* targetName = kr::send(cls, sel::safeCategoryTargetClassName);
  ASSERT_NE(targetName, nullptr);
  EXPECT_EQ(targetName->text(), GetParam().targetClass);
  EXPECT_EQ(kr::send(cls, sel::safeCategoryTargetClassName), targetName) << "the same constant at every call";
  EXPECT_EQ(kr::send(cls, sel::safeCategoryBaseClass), VTAccessibilitySafeCategory::classObject());
}

TEST_P(LoadedBundle, IntermediateBaseLeadsToWhatTheTargetAnsweredBefore) {
  (void)result();
  KRClass* intermediate = overrideClass()->superclass();
  EXPECT_EQ(std::string(intermediate->name()), std::string("__") + GetParam().overrideClass + "_super");
  EXPECT_EQ(methodNames(intermediate), GetParam().intermediateMethods);
  EXPECT_TRUE(kr::ownInstanceVariables(intermediate).empty());
  EXPECT_EQ(std::string(intermediate->superclass()->name()), GetParam().intermediateBase);
}

TEST_P(LoadedBundle, GlueClassHasClassMethodsOnly) {
  (void)result();
  KRClass* glue = kr::lookUpClass(GetParam().glueClass);
  ASSERT_NE(glue, nullptr);
  EXPECT_EQ(glue->superclass(), KRObject::classObject());
  EXPECT_TRUE(kr::ownMethods(glue).empty());
  EXPECT_TRUE(kr::ownInstanceVariables(glue).empty());
  std::vector<std::string> classMethods = {"accessibilityInitializeBundle"};
  if (GetParam().answersAccessibilityBundles) classMethods.insert(classMethods.begin(), "accessibilityBundles");
  EXPECT_EQ(methodNames(glue->metaclass()), classMethods);
  EXPECT_EQ(kr::respondsTo(glue->metaclass(), sel::accessibilityBundles.selector()),
            GetParam().answersAccessibilityBundles);
}

INSTANTIATE_TEST_SUITE_P(Members, LoadedBundle, testing::ValuesIn(kMembers),
                         [](const auto& info) { return std::string(info.param.bundle); });

TEST(LoadedBundles, MarquelleGlueAnswersNullForAccessibilityBundles) {
  (void)accessibility_tests::loadedBundles();
  KRClass* glue = kr::lookUpClass("QYMarquelleGlue");
  ASSERT_NE(glue, nullptr);
  EXPECT_EQ(kr::send(glue, sel::accessibilityBundles), nullptr);
}

}  // namespace
