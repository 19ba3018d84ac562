// The glue of each bundle, watched in a process of its own from before its first
// initialisation: what it hands the validation manager, once only, and what its closures do.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "ProbeRunner.h"

namespace {

using Lines = std::vector<std::string>;

struct GlueCase {
  const char* bundle;
  const char* scenario;
  Lines transcript;
  friend void PrintTo(const GlueCase& c, std::ostream* out) { *out << c.bundle << " " << c.scenario; }
};

class Glue : public testing::TestWithParam<GlueCase> {};

TEST_P(Glue, DoesExactlyWhatItsFamilyPrescribes) {
  accessibility_tests::ProbeRun run = accessibility_tests::runProbe(GetParam().bundle, GetParam().scenario);
  EXPECT_TRUE(run.exitedCleanly);
  EXPECT_EQ(run.lines, GetParam().transcript);
}

const char* const kHandedOver =
    "performValidations: a closure, pre-validation: a closure, post-validation: null, installation: a closure (on the "
    "shared manager)";

// Nothing is printed after a second call: it makes no call of the manager.
const GlueCase kCases[] = {
    {"VoicePrefs", "initialize-twice",
     {"_Failover: not exported", "sharedInstance -> a manager", kHandedOver, "_Failover: not exported", "-- second call",
      "_Failover: not exported"}},
    {"CapturioFramework", "initialize-twice",
     {"_Failover: not exported", "sharedInstance -> a manager", kHandedOver, "_Failover: not exported", "-- second call",
      "_Failover: not exported"}},
    {"MarquelleFramework", "initialize-twice",
     {"_Failover: null", "sharedInstance -> a manager", kHandedOver, "_Failover: an instance of QYMarquelleGlue",
      "-- second call", "_Failover: an instance of QYMarquelleGlue, the same as before"}},

    // _Failover is set only once the manager's call has returned.
    {"MarquelleFramework", "failover-during-manager-call",
     {"_Failover: null", "sharedInstance -> a manager", kHandedOver, "_Failover while the manager's call runs: null",
      "_Failover: an instance of QYMarquelleGlue"}},

    {"VoicePrefs", "initialize-without-manager",
     {"_Failover: not exported", "sharedInstance -> null", "_Failover: not exported", "-- second call, with a manager"}},
    {"CapturioFramework", "initialize-without-manager",
     {"_Failover: not exported", "sharedInstance -> null", "_Failover: not exported", "-- second call, with a manager"}},
    {"MarquelleFramework", "initialize-without-manager",
     {"_Failover: null", "sharedInstance -> null", "_Failover: an instance of QYMarquelleGlue",
      "-- second call, with a manager"}},

    {"VoicePrefs", "closures",
     {"-- validations closure", "answers true", "-- pre-validation closure",
      "setValidationTargetName: \"Voice Prefs\" (on the manager given)",
      "setOverrideProcessName: \"Voice Prefs\" (the target name object) (on the manager given)",
      "sharedInstance -> a manager", "shouldPerformValidationChecks -> false (on the shared manager)", "answers false",
      "-- installation closure",
      "installSafeCategory: \"AssistantActionDonationCellAccessibility\" canInteractWithTargetClass: true (on the "
      "manager given)"}},
    {"CapturioFramework", "closures",
     {"-- validations closure", "answers true", "-- pre-validation closure",
      "setValidationTargetName: \"CapturioFramework QY\" (on the manager given)",
      "setOverrideProcessName: \"CapturioFramework\" (on the manager given)", "setDebugBuild: false (on the manager given)",
      "sharedInstance -> a manager", "shouldPerformValidationChecks -> false (on the shared manager)", "answers false",
      "-- installation closure",
      "installSafeCategory: \"CQScreenshotsWindowAccessibility\" canInteractWithTargetClass: true (on the manager "
      "given)"}},
    {"MarquelleFramework", "closures",
     {"-- validations closure", "answers true", "-- pre-validation closure",
      "setValidationTargetName: \"Marquelle QY Bundle\" (on the manager given)",
      "setOverrideProcessName: \"Marquelle\" (on the manager given)", "sharedInstance -> a manager",
      "shouldPerformValidationChecks -> false (on the shared manager)", "answers false", "-- installation closure",
      "installSafeCategory: \"MarquelleGridCollectionViewCellAccessibility\" canInteractWithTargetClass: true (on the "
      "manager given)"}},
};

INSTANTIATE_TEST_SUITE_P(Members, Glue, testing::ValuesIn(kCases), [](const auto& info) {
  std::string name = std::string(info.param.bundle) + "_" + info.param.scenario;
  for (char& c : name)
    if (c == '-') c = '_';
  return name;
});

TEST(LocalizedStringCache, IsLookedUpWhileEmptyAndFilledOnceForGood) {
  accessibility_tests::ProbeRun run = accessibility_tests::runProbe("CapturioFramework", "localized-string-cache");
  EXPECT_TRUE(run.exitedCleanly);
  EXPECT_EQ(run.lines, (Lines{"bundleForClass: QYCapturioFrameworkGlue -> null",
                              "accessibilityLocalizedString(\"screenshot.window\") -> null",
                              "bundleForClass: QYCapturioFrameworkGlue -> null",
                              "accessibilityLocalizedString(\"screenshot.window\") -> null",
                              "bundleForClass: QYCapturioFrameworkGlue -> CapturioFramework.bundle",
                              "accessibilityLocalizedString(\"screenshot.window\") -> \"Screenshot\"",
                              "accessibilityLocalizedString(\"screenshot.done\") -> \"Done\""}));
}

}  // namespace
