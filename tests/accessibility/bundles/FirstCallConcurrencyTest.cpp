// Concurrent first calls, each in a process of its own: the VoicePrefs glue hands its closures
// over once, and the first fill of CapturioFramework's bundle cache is safe.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProbeRunner.h"

namespace {

using Lines = std::vector<std::string>;

TEST(FirstCallConcurrency, VoicePrefsInitialisesOnceAndEveryCallerWaitsForIt) {
  accessibility_tests::ProbeRun run = accessibility_tests::runProbe("VoicePrefs", "concurrent-initialize");
  EXPECT_TRUE(run.exitedCleanly);
  EXPECT_EQ(run.lines, (Lines{"manager calls: 1", "callers that returned before the work was done: 0"}));
}

TEST(FirstCallConcurrency, LocalizedStringFillsItsBundleCacheOnce) {
  accessibility_tests::ProbeRun run = accessibility_tests::runProbe("CapturioFramework", "concurrent-localized-string");
  EXPECT_TRUE(run.exitedCleanly);
  EXPECT_EQ(run.lines, (Lines{"right answers: 8 of 8", "bundle lookups: one for each first caller at most",
                              "accessibilityLocalizedString(\"screenshot.done\") -> \"Done\"",
                              "bundle lookups once the cache was filled: 0"}));
}

}  // namespace
