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
  ASSERT_FALSE(result.loaded);
  std::string problem = result.loaded.error().message();
  EXPECT_TRUE(problem.starts_with(fixture(GetParam().bundle) + ": ")) << problem;
  if (*GetParam().reason) {
    EXPECT_EQ(problem, fixture(GetParam().bundle) + ": " + GetParam().reason);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoaderRefusal,
    testing::Values(
        RefusalCase{"NoPropertyList", ""}, RefusalCase{"ExecutableMissing", ""},
        RefusalCase{"NotAccessibility", "is a bundle of the kind \"plugin\", not an accessibility bundle"},
        RefusalCase{"PropertyListIsFifo", "property list Info.json: is a FIFO, not a regular file"},
        RefusalCase{"NoGlueClass", "property list entry \"host\" lacks \"glueClass\", the class that starts the bundle"},
        RefusalCase{"GlueClassNotAName",
                    "property list entry \"host.glueClass\" must be a class name: the class that starts the bundle"},
        RefusalCase{"NoTargetModule", "property list entry \"host\" lacks \"targetModule\", the module that holds the "
                                      "class the bundle serves"},
        RefusalCase{"TargetModuleNotAName", "property list entry \"host.targetModule\" must be a module name (letters, "
                                            "digits, '_' and '-'): the module that holds the class the bundle serves"},
        RefusalCase{"TargetModuleAbsent", "its target module \"NoSuchModule\" is not in this process; not loaded"},
        RefusalCase{"GlueClassAbsent", "its code does not define the class \"QYAbsentGlue\""},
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
                                             "PropertyListIsFifo", "SilentGlue", "TargetModuleAbsent",
                                             "TargetModuleNotAName"}));
  EXPECT_EQ(loaded, std::vector<std::string>{"Good"});
}

TEST(Loader, InitialisesTheGlueAndKeepsItsAnswerForAccessibilityBundles) {
  kr::AutoreleaseScope scope;
  kr::accessibility::BundleLoadResult result = kr::accessibility::loadAccessibilityBundle(fixture("Good"));
  ASSERT_TRUE(result.loaded) << result.loaded.error().message();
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
  ASSERT_FALSE(results[0].loaded);
  EXPECT_TRUE(results[0].loaded.error().message().starts_with(KR_LOADER_FIXTURES "/no such folder: cannot read the folder: "))
      << results[0].loaded.error().message();
}

TEST(Loader, FindsModulesOfTheProcessByName) {
  EXPECT_TRUE(kr::accessibility::processHoldsModule("KRFoundation"));
  EXPECT_FALSE(kr::accessibility::processHoldsModule("NoSuchModule"));
  EXPECT_FALSE(kr::accessibility::processHoldsModule("../KRFoundation"));
}

}  // namespace
