// Bundles loaded into a process whose target modules are older than the bundles expect: the
// validations fail, each failure is reported, and the target classes are left as they were.
// The screenshot module is not in this process at all, so its bundle is not even loaded.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "accessibility/AccessibilityLoader.h"
#include "accessibility/QYValidationManager.h"
#include "runtime/Autorelease.h"
#include "runtime/Introspection.h"
#include "runtime/RootMessages.h"
#include "toolkit/AccessibilityMessages.h"

namespace {

std::vector<std::string> ownMethodNames(const char* className) {
  std::vector<std::string> names;
  if (KRClass* cls = kr::lookUpClass(className))
    for (const auto& method : kr::ownMethods(cls)) names.push_back(method.selector->name);
  return names;
}

struct Process {
  std::map<std::string, std::vector<std::string>> methodsBefore;
  std::vector<kr::accessibility::BundleLoadResult> results;
};

const Process& process() {
  static const Process loaded = [] {
    Process p;
    for (const char* module : {KR_OLDER_VOICE_PREFERENCES, KR_OLDER_MARQUELLE})
      if (!dlopen(module, RTLD_NOW | RTLD_GLOBAL)) ADD_FAILURE() << dlerror();
    for (const char* target : {"AssistantActionDonationCell", "MarquelleGridCollectionViewCell"})
      p.methodsBefore[target] = ownMethodNames(target);
    kr::AutoreleaseScope scope;
    p.results = kr::accessibility::loadAccessibilityBundles(KR_STAGING_DIR "/accessibility");
    return p;
  }();
  return loaded;
}

const kr::accessibility::BundleLoadResult* resultFor(const std::string& bundle) {
  for (const auto& result : process().results)
    if (result.bundlePath.ends_with("/" + bundle + ".bundle")) return &result;
  return nullptr;
}

struct MismatchCase {
  const char* bundle;
  const char* targetClass;
  std::vector<std::string> reports;
  friend void PrintTo(const MismatchCase& c, std::ostream* out) { *out << c.bundle; }
};

class OlderTarget : public testing::TestWithParam<MismatchCase> {};

TEST_P(OlderTarget, FailedValidationsAreReportedAndTheOverrideIsNotInstalled) {
  const auto* result = resultFor(GetParam().bundle);
  ASSERT_NE(result, nullptr);
  EXPECT_TRUE(result->loaded) << (result->loaded ? "" : result->loaded.error().message());
  std::vector<std::string> reports = QYValidationManager::sharedInstance(nullptr)->reports();
  for (const std::string& expected : GetParam().reports)
    EXPECT_NE(std::find(reports.begin(), reports.end(), expected), reports.end()) << expected;
}

TEST_P(OlderTarget, TargetClassIsLeftUnchanged) {
  const std::string target = GetParam().targetClass;
  EXPECT_EQ(ownMethodNames(target.c_str()), process().methodsBefore.at(target));
  kr::AutoreleaseScope scope;
  kr::Strong<KRObject> cell = kr::send(kr::lookUpClass(target), sel::alloc);
  ASSERT_TRUE(cell);
  EXPECT_FALSE(kr::send(cell, sel::isAccessibilityElement));
  EXPECT_EQ(kr::send(cell, sel::accessibilityTraits), 0u);
  EXPECT_EQ(kr::send(cell, sel::accessibilityLabel), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Members, OlderTarget,
    testing::Values(
        MismatchCase{"VoicePrefs", "AssistantActionDonationCell",
                     {"Voice Prefs: AssistantActionDonationCellAccessibility failed a validation: "
                      "AssistantActionDonationCell has instance method \"cardView\" with signature \"@\"; found: no "
                      "such instance method",
                      "Voice Prefs: AssistantActionDonationCellAccessibility not installed: 1 of its validations "
                      "failed; AssistantActionDonationCell is left unchanged"}},
        MismatchCase{"MarquelleFramework", "MarquelleGridCollectionViewCell",
                     {"Marquelle QY Bundle: MarquelleGridCollectionViewCellAccessibility failed a validation: "
                      "MarquelleGridCollectionViewCell has instance variable \"_titleLabel\" of type \"VTLabel\"; "
                      "found: type \"KRString\"",
                      "Marquelle QY Bundle: MarquelleGridCollectionViewCellAccessibility not installed: 1 of its "
                      "validations failed; MarquelleGridCollectionViewCell is left unchanged"}}),
    [](const auto& info) { return std::string(info.param.bundle); });

TEST(AbsentTargetModule, BundleIsNotLoadedAndTheOthersAreLoadedAllTheSame) {
  const auto* result = resultFor("CapturioFramework");
  ASSERT_NE(result, nullptr);
  EXPECT_FALSE(result->loaded);
  ASSERT_FALSE(result->loaded);
  EXPECT_EQ(result->loaded.error().message(), result->bundlePath + ": its target module \"Capturio\" is not in this process; not loaded");
  EXPECT_EQ(kr::lookUpClass("CQScreenshotsWindowAccessibility"), nullptr) << "its code was never loaded";
  EXPECT_EQ(process().results.size(), 3u);
}

}  // namespace
