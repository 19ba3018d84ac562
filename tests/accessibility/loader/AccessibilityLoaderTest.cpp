// The accessibility loader refuses a bundle with a clear reason that names it, and goes on with
// the others; a good bundle has its glue asked and initialised.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "FixtureGlueMessages.h"
#include "accessibility/AccessibilityLoader.h"
#include "runtime/Autorelease.h"
#include "runtime/Introspection.h"
#include "runtime/Send.h"

namespace {

std::string fixture(const std::string& name) {
  return std::filesystem::weakly_canonical(KR_LOADER_FIXTURES "/" + name + ".bundle").string();
}

struct RefusalCase {
  const char* bundle;
  const char* reason;  // after "<bundle folder>: "; empty when only the start is known
  friend void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.bundle; }
};

class LoaderRefusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(LoaderRefusal, NamesTheBundleAndTheReason) {
  kr::AutoreleaseScope scope;
  kr::accessibility::BundleLoadResult result = kr::accessibility::loadAccessibilityBundle(fixture(GetParam().bundle));
  EXPECT_FALSE(result.loaded);
  EXPECT_TRUE(result.problem.starts_with(fixture(GetParam().bundle) + ": ")) << result.problem;
  if (*GetParam().reason) {
    EXPECT_EQ(result.problem, fixture(GetParam().bundle) + ": " + GetParam().reason);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoaderRefusal,
    testing::Values(
        RefusalCase{"NoPropertyList", ""}, RefusalCase{"ExecutableMissing", ""},
        RefusalCase{"NotAccessibility", "is a bundle of the kind \"plugin\", not an accessibility bundle"},
        RefusalCase{"NoGlueClass", "property list lacks a class name under \"host\": {\"glueClass\": ...}"},
        RefusalCase{"GlueClassNotAName", "property list lacks a class name under \"host\": {\"glueClass\": ...}"},
        RefusalCase{"NoTargetModule", "property list lacks a module name under \"host\": {\"targetModule\": ...}"},
        RefusalCase{"TargetModuleAbsent", "its target module \"NoSuchModule\" is not in this process; not loaded"},
        RefusalCase{"GlueClassAbsent", "its executable defines no class \"QYAbsentGlue\""},
        RefusalCase{"SilentGlue", "its glue class QYSilentGlue does not answer accessibilityInitializeBundle"}),
    [](const auto& info) { return std::string(info.param.bundle); });

TEST(Loader, LoadsEveryBundleOfAFolderInOrderOfNameAndGoesOnPastTheRefused) {
  kr::AutoreleaseScope scope;
  std::vector<kr::accessibility::BundleLoadResult> results = kr::accessibility::loadAccessibilityBundles(KR_LOADER_FIXTURES);
  std::vector<std::string> names, loaded;
  for (const auto& result : results) {
    std::string name = std::filesystem::path(result.bundlePath).stem().string();
    names.push_back(name);
    if (result.loaded) loaded.push_back(name);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"ExecutableMissing", "GlueClassAbsent", "GlueClassNotAName", "Good",
                                             "NoGlueClass", "NoPropertyList", "NoTargetModule", "NotAccessibility",
                                             "SilentGlue", "TargetModuleAbsent"}));
  EXPECT_EQ(loaded, std::vector<std::string>{"Good"});
}

TEST(Loader, InitialisesTheGlueAndKeepsItsAnswerForAccessibilityBundles) {
  kr::AutoreleaseScope scope;
  kr::accessibility::BundleLoadResult result = kr::accessibility::loadAccessibilityBundle(fixture("Good"));
  ASSERT_TRUE(result.loaded) << result.problem;
  EXPECT_EQ(result.glueClassName, "QYFixtureGlue");
  EXPECT_TRUE(result.glueAnswersAccessibilityBundles);
  ASSERT_TRUE(result.accessibilityBundles);
  KRClass* glue = kr::lookUpClass("QYFixtureGlue");
  int64_t count = kr::send(glue, sel::fixtureInitializeCount);
  EXPECT_GE(count, 1);
  EXPECT_TRUE(kr::accessibility::loadAccessibilityBundle(fixture("Good")).loaded);
  EXPECT_EQ(kr::send(glue, sel::fixtureInitializeCount), count + 1) << "the loader calls; the glue decides what a second call does";
}

TEST(Loader, ReportsAFolderItCannotRead) {
  kr::AutoreleaseScope scope;
  auto results = kr::accessibility::loadAccessibilityBundles(KR_LOADER_FIXTURES "/no such folder");
  ASSERT_EQ(results.size(), 1u);
  EXPECT_FALSE(results[0].loaded);
  EXPECT_TRUE(results[0].problem.starts_with(KR_LOADER_FIXTURES "/no such folder: cannot read the folder: "))
      << results[0].problem;
}

TEST(Loader, FindsModulesOfTheProcessByName) {
  EXPECT_TRUE(kr::accessibility::processHoldsModule("KRFoundation"));
  EXPECT_FALSE(kr::accessibility::processHoldsModule("NoSuchModule"));
  EXPECT_FALSE(kr::accessibility::processHoldsModule("../KRFoundation"));
}

}  // namespace
