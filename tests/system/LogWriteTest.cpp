// What a write to the system log leaves behind: a line on standard error with its priority, and
// a record in the open captures; nothing for a disabled level or a null log.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "base/KRString.h"
#include "runtime/Autorelease.h"
#include "system/Log.h"
#include "system/LogCapture.h"
#include "system/LogSettings.h"

namespace {

using kr::LogLevel;

// The fixture gives each test fresh log settings and a capture that is open for the whole test
// body. Tests write through kr::logWrite, then compare what reached standard error, which they
// redirect themselves where they need it, with what capture_ recorded. The settings are shared by
// the whole process, so they are reset both before and after each test.
class LogWrite : public ::testing::Test {
 protected:
  void SetUp() override {
    ::unsetenv("KR_LOG_DISABLE");
    ::unsetenv("KR_LOG_PRIVATE");
    // Both variables are gone before the reset, so a reset that consults them finds neither.
    kr::resetLogSettings();
  }
  // A test may leave a setting changed, as the one that calls setLogPrivateDataShown(true) does;
  // without this reset the change would reach whatever runs next in the process.
  void TearDown() override { kr::resetLogSettings(); }

  kr::AutoreleaseScope scope_;
  // Being a member, the capture is open before SetUp runs and closes after TearDown. Members are
  // destroyed in reverse order, so it goes before scope_.
  kr::LogCapture capture_;
};

TEST_F(LogWrite, EachLevelGoesToStandardErrorAsOneLineWithItsSyslogPriority) {
  kr::Strong<KRLog> log = kr::logCreate("com.example.write", "3");
  testing::internal::CaptureStderr();
  kr::logWrite(log, LogLevel::Default, "all is well");
  kr::logWrite(log, LogLevel::Error, "something broke: %d", 5);
  std::string written = testing::internal::GetCapturedStderr();
  // The writes happen on the test's own thread, so its id is the one expected between the
  // brackets.
  std::string thread = std::to_string(::gettid());
  // Default is written with priority 5 and Error with 3. The whole text is compared, so an extra
  // line or a missing line end also fails.
  EXPECT_EQ(written, "<5>com.example.write:3[" + thread + "]: all is well\n" +
                         "<3>com.example.write:3[" + thread + "]: something broke: 5\n");
}

TEST_F(LogWrite, ControlCharactersInsideAMessageAreEscapedOnStandardErrorButKeptInTheCapture) {
  kr::Strong<KRLog> log = kr::logCreate("com.example.write", "4");
  testing::internal::CaptureStderr();
  kr::logWrite(log, LogLevel::Default, "first\nsecond\\");
  std::string written = testing::internal::GetCapturedStderr();
  // The newline inside the message comes out as a backslash and an n, and the single backslash as
  // two. The last \n in the searched text is the real end of the line.
  EXPECT_NE(written.find("]: first\\nsecond\\\\\n"), std::string::npos) << written;
  EXPECT_EQ(capture_.texts(), std::vector<std::string>{"first\nsecond\\"});
}

TEST_F(LogWrite, TheCaptureRecordsLevelLogAndThread) {
  kr::Strong<KRLog> log = kr::logCreate("com.example.write", "5");
  kr::logWrite(log, LogLevel::Error, "failed");
  auto messages = capture_.messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].level, LogLevel::Error);
  EXPECT_EQ(messages[0].subsystem, "com.example.write");
  EXPECT_EQ(messages[0].category, "5");
  EXPECT_EQ(messages[0].logName, "com.example.write:5");
  EXPECT_EQ(messages[0].logSerial, log->serial());
  EXPECT_EQ(messages[0].thread, ::gettid());
}

TEST_F(LogWrite, ADisabledLevelWritesNothingWhileTheOtherLevelStillDoes) {
  kr::Strong<KRLog> log = kr::logCreate("com.example.write", "6");
  // The level is switched off by the log's name, here "com.example.write:6", and only until this
  // object goes out of scope.
  kr::ScopedLogLevelDisabled noDefault(log->name(), LogLevel::Default);
  EXPECT_FALSE(kr::logEnabled(log, LogLevel::Default));
  kr::logWrite(log, LogLevel::Default, "hidden");
  kr::logWrite(log, LogLevel::Error, "shown");
  EXPECT_EQ(capture_.texts(), std::vector<std::string>{"shown"});
}

TEST_F(LogWrite, TheDefaultLogTakesObjectArgumentsAndHidesThemUnlessPrivateDataIsShown) {
  KRString* userInfo = KR_STR("weeklyReportData=42 minutes");
  EXPECT_EQ(KR_LOG_DEFAULT, kr::defaultLog());
  EXPECT_EQ(kr::defaultLog()->name(), "default");
  // The same call is made before and after the setting changes, so the two records differ only in
  // how %@ was rendered.
  kr::logWrite(KR_LOG_DEFAULT, LogLevel::Default, "Parsing info for notification %@", userInfo);
  kr::setLogPrivateDataShown(true);
  kr::logWrite(KR_LOG_DEFAULT, LogLevel::Default, "Parsing info for notification %@", userInfo);
  auto messages = capture_.messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].text, "Parsing info for notification <private>");
  EXPECT_EQ(messages[1].text, "Parsing info for notification weeklyReportData=42 minutes");
  // The default log has a name but an empty subsystem.
  EXPECT_EQ(messages[0].subsystem, "");
}

TEST_F(LogWrite, ANullLogIsNeverEnabledAndWritesNothing) {
  KRLog* none = nullptr;
  EXPECT_FALSE(kr::logEnabled(none, LogLevel::Error));
  kr::logWrite(none, LogLevel::Error, "lost");
  EXPECT_TRUE(capture_.messages().empty());
}

TEST_F(LogWrite, EveryLogObjectIsNewAndUnusableNamesFallBackToTheDefaultLog) {
  kr::Strong<KRLog> first = kr::logCreate("com.example.write", "1");
  kr::Strong<KRLog> second = kr::logCreate("com.example.write", "1");
  // Equal names do not share an object: two calls with the same subsystem and category give two
  // logs with different serials.
  EXPECT_NE(first.get(), second.get());
  EXPECT_NE(first->serial(), second->serial());
  // The three pairs are an empty subsystem, a subsystem holding '=' and a category holding ';'.
  // Each must give back the default log itself, not a new object that resembles it.
  for (auto [subsystem, category] : {std::pair{"", "1"}, std::pair{"a=b", "1"}, std::pair{"a", "x;y"}}) {
    // The capture is opened anew for each pair, so one report cannot satisfy the check for all
    // three.
    testing::internal::CaptureStderr();
    kr::Strong<KRLog> fallback = kr::logCreate(subsystem, category);
    std::string reported = testing::internal::GetCapturedStderr();
    EXPECT_EQ(fallback.get(), kr::defaultLog()) << subsystem << ":" << category;
    EXPECT_NE(reported.find("its messages go to the default log"), std::string::npos) << reported;
  }
}

TEST_F(LogWrite, NestedCapturesEachSeeWhatWasWrittenDuringTheirLife) {
  kr::Strong<KRLog> log = kr::logCreate("com.example.write", "8");
  kr::logWrite(log, LogLevel::Default, "before");
  {
    kr::LogCapture inner;
    kr::logWrite(log, LogLevel::Default, "during");
    // "before" was written when only the outer capture was open, so the inner one must not hold
    // it.
    EXPECT_EQ(inner.texts(), std::vector<std::string>{"during"});
  }
  kr::logWrite(log, LogLevel::Default, "after");
  // An inner capture takes nothing away from the outer one, which holds "during" as well as the
  // lines on either side.
  EXPECT_EQ(capture_.texts(), (std::vector<std::string>{"before", "during", "after"}));
}

}  // namespace
