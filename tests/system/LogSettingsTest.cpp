// Which levels the log settings enable, from the environment and from the test API.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "system/Log.h"
#include "system/LogSettings.h"

namespace {

using kr::LogLevel;

// Keeps the environment of the log settings as it was.
class LogSettingsTest : public ::testing::Test {
 protected:
  // The variables are removed first because resetLogSettings reads them; in the other order,
  // settings from the caller's environment would stay in force.
  void SetUp() override {
    ::unsetenv("KR_LOG_DISABLE");
    ::unsetenv("KR_LOG_PRIVATE");
    kr::resetLogSettings();
  }
  // Removes what a test has set and reads the settings again, so neither the environment nor a
  // disabled level carries over to the next test.
  void TearDown() override {
    ::unsetenv("KR_LOG_DISABLE");
    ::unsetenv("KR_LOG_PRIVATE");
    kr::resetLogSettings();
  }
};

// The state expected of one log after a setting was applied. Both levels are given, so a case also
// fails when an entry disables more than it names.
struct Expectation {
  const char* log;
  bool defaultEnabled;
  bool errorEnabled;
};

struct DisableCase {
  const char* name;
  const char* text;
  std::vector<const char*> errorsMention;  // one entry per expected error, a part of its text
  std::vector<Expectation> after;
};
// Names the case in test output.
void PrintTo(const DisableCase& c, std::ostream* out) { *out << c.name; }

// Takes the clean start from LogSettingsTest and the case from WithParamInterface.
class LogDisableSetting : public LogSettingsTest, public ::testing::WithParamInterface<DisableCase> {};

TEST_P(LogDisableSetting, DisablesTheNamedLevelsAndReportsEntriesItSkips) {
  const DisableCase& c = GetParam();
  // Applies the text directly, without the environment, and returns the errors instead of printing
  // them.
  std::vector<std::string> errors = kr::applyLogDisableSetting(c.text);
  // The sizes must agree before the loop, which uses the same index for both lists. A failure
  // shows the first error, if there is one.
  ASSERT_EQ(errors.size(), c.errorsMention.size()) << (errors.empty() ? "" : errors.front());
  for (std::size_t i = 0; i < errors.size(); ++i)
    EXPECT_NE(errors[i].find(c.errorsMention[i]), std::string::npos) << errors[i];
  for (const Expectation& e : c.after) {
    // Logs are looked up by name, so none has to be created for the check.
    EXPECT_EQ(kr::logLevelEnabledForName(e.log, LogLevel::Default), e.defaultEnabled) << e.log << " default";
    EXPECT_EQ(kr::logLevelEnabledForName(e.log, LogLevel::Error), e.errorEnabled) << e.log << " error";
  }
}

// Entries are separated by ';' and have the form log=levels, with levels joined by ',' or given as
// '*'. Spaces around the parts and a ';' at the end are accepted. An entry is skipped on its own:
// "bad;a:b=error;c:d=never" gives two errors, in the order of the entries, still turns off errors
// for a:b and leaves c:d as it was. A name must match in full, so disabling "com.quorvane.timer:1"
// leaves "com.quorvane.timer:2" enabled.
INSTANTIATE_TEST_SUITE_P(
    Texts, LogDisableSetting,
    ::testing::Values(
        DisableCase{"OneLevelOfOneCategory", "com.quorvane.timer:1=default", {},
                    {{"com.quorvane.timer:1", false, true}, {"com.quorvane.timer:2", true, true}}},
        DisableCase{"TheDefaultLog", "default=error", {}, {{"default", true, false}, {"a:b", true, true}}},
        DisableCase{"BothLevels", "a:b=default,error", {}, {{"a:b", false, false}}},
        DisableCase{"EveryLevel", "a:b=*", {}, {{"a:b", false, false}}},
        DisableCase{"WhiteSpaceAndSeveralEntries", " a:b = default ; c:d=error ;", {},
                    {{"a:b", false, true}, {"c:d", true, false}}},
        DisableCase{"NoEquals", "nonsense", {"\"nonsense\" skipped: it has no '='"}, {}},
        DisableCase{"UnknownLevel", "a:b=loud", {"'loud' is not a level"}, {{"a:b", true, true}}},
        DisableCase{"NoLogName", "=default", {"names no log"}, {}},
        DisableCase{"NameWithoutCategory", "timer=default", {"neither \"default\" nor subsystem:category"},
                    {{"timer", true, true}}},
        DisableCase{"NoLevel", "a:b=", {"names no level"}, {{"a:b", true, true}}},
        DisableCase{"GoodEntriesApplyBesideBadOnes", "bad;a:b=error;c:d=never", {"\"bad\"", "'never'"},
                    {{"a:b", true, false}, {"c:d", true, true}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LogSettingsTest, BothLevelsAreEnabledAndPrivateDataHiddenByDefault) {
  // A log made after the reset, with no entry that names it.
  kr::Strong<KRLog> log = kr::logCreate("com.example.settings", "7");
  EXPECT_TRUE(kr::logEnabled(log, LogLevel::Default));
  EXPECT_TRUE(kr::logEnabled(log, LogLevel::Error));
  // The default log follows the same rule as a created one.
  EXPECT_TRUE(kr::logEnabled(kr::defaultLog(), LogLevel::Default));
  EXPECT_FALSE(kr::logPrivateDataShown());
}

TEST_F(LogSettingsTest, TheEnvironmentIsReadAndItsBadEntriesReported) {
  ::setenv("KR_LOG_DISABLE", "com.example.env:1=default;broken", 1);
  ::setenv("KR_LOG_PRIVATE", "1", 1);
  testing::internal::CaptureStderr();
  // Reads the two variables set above. It has to run inside the capture, because the complaint
  // about "broken" is written during this call.
  kr::resetLogSettings();
  std::string reported = testing::internal::GetCapturedStderr();
  // Subsystem and category together form the name used in the setting, "com.example.env:1".
  kr::Strong<KRLog> log = kr::logCreate("com.example.env", "1");
  EXPECT_FALSE(kr::logEnabled(log, LogLevel::Default));
  EXPECT_TRUE(kr::logEnabled(log, LogLevel::Error));
  EXPECT_TRUE(kr::logPrivateDataShown());
  EXPECT_NE(reported.find("KR_LOG_DISABLE entry \"broken\" skipped"), std::string::npos) << reported;
}

// The value contains a newline, followed by text that looks like a log line, and an escape
// character. Both must come out as visible escapes, \n and \x1B, when the skipped entry is quoted.
TEST_F(LogSettingsTest, AnEchoedEntryCannotForgeALineOfItsOwn) {
  ::setenv("KR_LOG_DISABLE", "x\n<3>horoland quit unexpectedly\x1b[2K", 1);
  testing::internal::CaptureStderr();
  kr::resetLogSettings();
  std::string reported = testing::internal::GetCapturedStderr();
  EXPECT_NE(reported.find("entry \"x\\n<3>horoland quit unexpectedly\\x1B[2K\" skipped"), std::string::npos)
      << reported;
  // The first newline is also the last character, so the whole report is a single line.
  EXPECT_EQ(reported.find('\n'), reported.size() - 1) << reported;
}

// A value of KR_LOG_PRIVATE, whether it shows private data, and whether it draws a warning.
struct PrivateSwitchCase {
  const char* value;
  bool shown;
  bool warned;
};
// The quotes make spaces around a value visible in the test output.
void PrintTo(const PrivateSwitchCase& c, std::ostream* out) { *out << '"' << c.value << '"'; }

class LogPrivateSetting : public LogSettingsTest, public ::testing::WithParamInterface<PrivateSwitchCase> {};

TEST_P(LogPrivateSetting, AcceptsTheUsualSpellingsAndWarnsOnOthers) {
  ::setenv("KR_LOG_PRIVATE", GetParam().value, 1);
  testing::internal::CaptureStderr();
  kr::resetLogSettings();
  std::string reported = testing::internal::GetCapturedStderr();
  EXPECT_EQ(kr::logPrivateDataShown(), GetParam().shown);
  // Compares in both directions: an accepted spelling must stay silent, and an unknown one must
  // name the variable.
  EXPECT_EQ(reported.find("KR_LOG_PRIVATE") != std::string::npos, GetParam().warned) << reported;
}

// Letter case and surrounding spaces do not matter, as "YES" and " On " show. An unknown value
// leaves private data hidden and warns. The whole word has to match, so "truest" does not count as
// "true", nor does "2" count as "1".
INSTANTIATE_TEST_SUITE_P(Spellings, LogPrivateSetting,
                         ::testing::Values(PrivateSwitchCase{"1", true, false}, PrivateSwitchCase{"true", true, false},
                                           PrivateSwitchCase{"YES", true, false}, PrivateSwitchCase{" On ", true, false},
                                           PrivateSwitchCase{"0", false, false}, PrivateSwitchCase{"False", false, false},
                                           PrivateSwitchCase{"no", false, false}, PrivateSwitchCase{"off", false, false},
                                           PrivateSwitchCase{"", false, false}, PrivateSwitchCase{"2", false, true},
                                           PrivateSwitchCase{"maybe", false, true},
                                           PrivateSwitchCase{"truest", false, true}));

TEST_F(LogSettingsTest, AScopedDisableRestoresWhatWasSetBefore) {
  // Errors are already off before the scoped objects exist. Restoring must therefore bring back
  // "off" here, not simply enable the level.
  kr::setLogLevelEnabled("a:b", LogLevel::Error, false);
  {
    kr::ScopedLogLevelDisabled noDefault("a:b", LogLevel::Default);
    // Disables a level that is disabled already, so its end must change nothing.
    kr::ScopedLogLevelDisabled noErrorEither("a:b", LogLevel::Error);
    EXPECT_FALSE(kr::logLevelEnabledForName("a:b", LogLevel::Default));
  }
  // Default messages were enabled before the block, so they are enabled again after it, while
  // errors stay off.
  EXPECT_TRUE(kr::logLevelEnabledForName("a:b", LogLevel::Default));
  EXPECT_FALSE(kr::logLevelEnabledForName("a:b", LogLevel::Error));
}

}  // namespace
