// NotificationViewController driven in the test's own process, as the extension runtime
// drives it: the host's view controller presents it, notifications arrive one at a time, and
// the main run loop runs what the toolkit left for later.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "NotificationViewController.h"
#include "base/Describe.h"
#include "base/KRDictionary.h"
#include "base/KRNumber.h"
#include "base/KRString.h"
#include "system/Effect.h"
#include "MainRunLoop.h"
#include "notifications/HQNotificationContentExtension.h"
#include "runtime/Autorelease.h"
#include "runtime/MethodReplacement.h"
#include "runtime/RootMessages.h"
#include "system/LogCapture.h"
#include "system/LogSettings.h"
#include "usagereport/GVWeeklyReportViewController.h"

namespace {

constexpr const char* kLogLine = "Parsing info for notification ";

kr::Strong<HQNotification> notificationWithUserInfo(KRDictionary* userInfo) {
  auto content = HQNotificationContent::make(KR_STR("Weekly report"), KR_STR("Your usage this week"), userInfo);
  return HQNotification::make(HQNotificationRequest::make(KR_STR("weekly-1"), content).get());
}

kr::Strong<KRDictionary> reportData() {
  return KRDictionary::make({{KR_STR("usageMinutes"), KRNumber::make(int64_t{340}).get()},
                             {KR_STR("pickups"), KRNumber::make(int64_t{52}).get()}});
}

class NotificationViewControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    content = kr::create<NotificationViewController>();
    host = kr::create<HQNotificationContentHostViewController>();
    kr::send(host, sel::view);
    kr::send(host, sel::presentViewController_animated_completion_, static_cast<VTViewController*>(content.get()),
             false, nullptr);
    runMainLoopWork();
    effects.clear();
  }
  void TearDown() override { runMainLoopWork(); }

  void receive(HQNotification* notification) { kr::send(content, sel::didReceiveNotification_, notification); }
  GVWeeklyReportViewController* presentedReport() {
    return kr::objectCast<GVWeeklyReportViewController>(kr::send(content, sel::presentedViewController));
  }
  int layoutRequestsOf(VTViewController* controller) { return kr::send(controller, sel::view)->layoutRequests(); }

  kr::AutoreleaseScope scope;
  kr::EffectRecorder effects;
  kr::LogCapture log;
  kr::Strong<HQNotificationContentHostViewController> host;
  kr::Strong<NotificationViewController> content;
};

// ---- what is presented, for every shape of notification ----

struct NotificationCase {
  const char* name;
  kr::Strong<HQNotification> (*make)(KRObject*& expectedData);
};
void PrintTo(const NotificationCase& value, std::ostream* out) { *out << value.name; }

const NotificationCase kNotificationCases[] = {
    {"WithReportData",
     [](KRObject*& expected) {
       kr::Strong<KRDictionary> data = reportData();
       expected = data;
       return notificationWithUserInfo(KRDictionary::make({{KR_STR("weeklyReportData"), data}}).get());
     }},
    {"ReportDataOfAnyKind",  // handed on without a type test
     [](KRObject*& expected) {
       expected = KR_STR("not a dictionary");
       return notificationWithUserInfo(KRDictionary::make({{KR_STR("weeklyReportData"), expected}}).get());
     }},
    {"WithoutReportDataKey",
     [](KRObject*& expected) {
       expected = nullptr;
       return notificationWithUserInfo(KRDictionary::make({{KR_STR("other"), KR_STR("value")}}).get());
     }},
    {"WithoutUserInfo",
     [](KRObject*& expected) {
       expected = nullptr;
       return notificationWithUserInfo(nullptr);
     }},
    {"WithoutContent",
     [](KRObject*& expected) {
       expected = nullptr;
       return HQNotification::make(HQNotificationRequest::make(KR_STR("weekly-1"), nullptr).get());
     }},
    {"WithoutRequest",
     [](KRObject*& expected) {
       expected = nullptr;
       return HQNotification::make(nullptr);
     }},
    {"NullNotification",
     [](KRObject*& expected) {
       expected = nullptr;
       return kr::Strong<HQNotification>();
     }},
};

class PresentationTest : public NotificationViewControllerTest,
                         public ::testing::WithParamInterface<NotificationCase> {};

TEST_P(PresentationTest, PresentsOneReportWithTheDataAsReadAndNeverAnimated) {
  KRObject* expectedData = nullptr;
  kr::Strong<HQNotification> notification = GetParam().make(expectedData);
  kr::Strong<KRObject> keepData(expectedData);

  receive(notification);

  GVWeeklyReportViewController* report = presentedReport();
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(kr::send(report, sel::reportData), expectedData);
  EXPECT_EQ(kr::send(report, sel::presentingViewController), content.get());
  std::vector<kr::Effect> presentations = effects.effectsOfKind("presentation");
  ASSERT_EQ(presentations.size(), 1u);
  EXPECT_EQ(presentations[0].details["presenter"], kr::objectReference(content));
  EXPECT_EQ(presentations[0].details["presented"], kr::objectReference(report));
  EXPECT_EQ(presentations[0].details["animated"], false);
}

INSTANTIATE_TEST_SUITE_P(EveryNotificationShape, PresentationTest, ::testing::ValuesIn(kNotificationCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the log line ----

std::size_t logLinesWhenDataWasRead = 0;
const kr::LogCapture* activeCapture = nullptr;

TEST_F(NotificationViewControllerTest, LogsTheUserInfoOnceBeforeReadingTheReportData) {
  kr::Strong<KRDictionary> userInfo = KRDictionary::make({{KR_STR("weeklyReportData"), reportData().get()}});
  bool wasShown = kr::logPrivateDataShown();
  kr::setLogPrivateDataShown(true);
  activeCapture = &log;
  logLinesWhenDataWasRead = 99;
  {
    kr::ScopedMethodReplacement readWatch(
        KRDictionary::classObject(), sel::objectForKey_, [](KRObject* self, KRObject* key) -> KRObject* {
          logLinesWhenDataWasRead = activeCapture->messages().size();
          return static_cast<KRDictionary*>(self)->objectForKey(key);
        });
    receive(notificationWithUserInfo(userInfo).get());
  }
  kr::setLogPrivateDataShown(wasShown);

  EXPECT_EQ(logLinesWhenDataWasRead, 1u);
  std::vector<kr::LoggedMessage> messages = log.messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].level, kr::LogLevel::Default);
  EXPECT_EQ(messages[0].logName, "default");
  // The argument is the dictionary, not the notification.
  EXPECT_EQ(messages[0].text, kLogLine + kr::describe(userInfo));
}

TEST_F(NotificationViewControllerTest, LogLineKeepsTheUserInfoPrivateByDefault) {
  bool wasShown = kr::logPrivateDataShown();
  kr::setLogPrivateDataShown(false);
  receive(notificationWithUserInfo(KRDictionary::make({{KR_STR("weeklyReportData"), reportData().get()}}).get()).get());
  kr::setLogPrivateDataShown(wasShown);
  EXPECT_EQ(log.texts(), std::vector<std::string>{std::string(kLogLine) + "<private>"});
}

TEST_F(NotificationViewControllerTest, WritesOneLineForEachNotification) {
  receive(notificationWithUserInfo(nullptr).get());
  receive(notificationWithUserInfo(nullptr).get());
  EXPECT_EQ(log.messages().size(), 2u);
}

TEST_F(NotificationViewControllerTest, WithTheDefaultLevelDisabledWritesNothingAndDoesTheRest) {
  {
    kr::ScopedLogLevelDisabled quiet("default", kr::LogLevel::Default);
    receive(notificationWithUserInfo(KRDictionary::make({{KR_STR("weeklyReportData"), reportData().get()}}).get()).get());
  }
  EXPECT_TRUE(log.messages().empty());
  ASSERT_NE(presentedReport(), nullptr);
  runMainLoopWork();
  EXPECT_EQ(kr::send(content, sel::preferredContentSize), kr::send(presentedReport(), sel::preferredContentSize));
  EXPECT_EQ(layoutRequestsOf(host), 1);
}

// ---- completing the presentation ----

TEST_F(NotificationViewControllerTest, TakesOnTheReportSizeAndAsksThePresenterViewForLayoutOnceCompleted) {
  receive(notificationWithUserInfo(KRDictionary::make({{KR_STR("weeklyReportData"), reportData().get()}}).get()).get());
  GVWeeklyReportViewController* report = presentedReport();
  ASSERT_NE(report, nullptr);
  // Nothing of the completion happens before the toolkit runs it.
  EXPECT_EQ(kr::send(content, sel::preferredContentSize), KRSize{});
  EXPECT_EQ(layoutRequestsOf(host), 0);

  EXPECT_GE(runMainLoopWork(), 1u);

  EXPECT_EQ(kr::send(content, sel::preferredContentSize), kr::send(report, sel::preferredContentSize));
  EXPECT_EQ(layoutRequestsOf(host), 1);
  EXPECT_EQ(layoutRequestsOf(content), 0);  // not its own view
  EXPECT_EQ(layoutRequestsOf(report), 0);   // nor the report's
  std::vector<std::string> order = effects.kinds();
  auto completed = std::find(order.begin(), order.end(), "presentationCompleted");
  ASSERT_NE(completed, order.end());
  EXPECT_EQ(std::vector<std::string>(completed, order.end()),
            (std::vector<std::string>{"presentationCompleted", "preferredContentSize", "layoutRequest"}));
}

TEST_F(NotificationViewControllerTest, TakesTheReportSizeAsItWasWhenTheClosureRan) {
  receive(notificationWithUserInfo(nullptr).get());
  GVWeeklyReportViewController* report = presentedReport();
  ASSERT_NE(report, nullptr);
  kr::send(report, sel::setPreferredContentSize_, KRSize{300, 500});
  runMainLoopWork();
  EXPECT_EQ(kr::send(content, sel::preferredContentSize), (KRSize{300, 500}));

  kr::send(report, sel::setPreferredContentSize_, KRSize{10, 20});  // a later change is not followed
  runMainLoopWork();
  EXPECT_EQ(kr::send(content, sel::preferredContentSize), (KRSize{300, 500}));
}

TEST_F(NotificationViewControllerTest, WithoutPresenterSetsTheSizeAndRequestsNoLayout) {
  kr::Strong<NotificationViewController> alone = kr::create<NotificationViewController>();
  kr::send(alone, sel::didReceiveNotification_, notificationWithUserInfo(nullptr).get());
  runMainLoopWork();
  EXPECT_EQ(kr::send(alone, sel::preferredContentSize),
            GVWeeklyReportViewController::preferredSizeForData(nullptr));
  EXPECT_TRUE(effects.effectsOfKind("layoutRequest").empty());
}

TEST_F(NotificationViewControllerTest, SecondNotificationPresentsASecondReport) {
  receive(notificationWithUserInfo(nullptr).get());
  kr::Strong<GVWeeklyReportViewController> first(presentedReport());
  receive(notificationWithUserInfo(KRDictionary::make({{KR_STR("weeklyReportData"), reportData().get()}}).get()).get());
  GVWeeklyReportViewController* second = presentedReport();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first.get());
  EXPECT_EQ(effects.effectsOfKind("presentation").size(), 2u);
  runMainLoopWork();
  EXPECT_EQ(effects.effectsOfKind("presentationCompleted").size(), 2u);
  EXPECT_EQ(kr::send(content, sel::preferredContentSize), kr::send(second, sel::preferredContentSize));
  EXPECT_EQ(layoutRequestsOf(host), 2);
}

// ---- loading the view ----

int baseViewDidLoadCalls = 0;

TEST(NotificationViewControllerViewTest, ViewDidLoadOnlyPassesTheCallToTheBase) {
  kr::AutoreleaseScope scope;
  kr::EffectRecorder effects;
  kr::LogCapture log;
  baseViewDidLoadCalls = 0;
  kr::ScopedMethodReplacement countBase(VTViewController::classObject(), sel::viewDidLoad,
                                        [](KRObject*) { ++baseViewDidLoadCalls; });
  kr::Strong<NotificationViewController> controller = kr::create<NotificationViewController>();
  kr::send(controller, sel::viewDidLoad);
  EXPECT_EQ(baseViewDidLoadCalls, 1);
  EXPECT_FALSE(kr::send(controller, sel::isViewLoaded));
  EXPECT_EQ(kr::send(controller, sel::presentedViewController), nullptr);
  EXPECT_EQ(kr::send(controller, sel::preferredContentSize), KRSize{});
  EXPECT_TRUE(effects.effects().empty());
  EXPECT_TRUE(log.messages().empty());
  EXPECT_EQ(runMainLoopWork(), 0u);  // nothing was left for later

  kr::send(controller, sel::view);  // loading the view calls it once more, through the override
  EXPECT_EQ(baseViewDidLoadCalls, 2);
}

TEST(NotificationViewControllerClassTest, AdoptsTheContentExtensionProtocolAndImplementsOnlyItsRequiredMethod) {
  KRClass* cls = NotificationViewController::classObject();
  EXPECT_TRUE(kr::classConformsTo(cls, KR_PROTOCOL_OBJECT(HQNotificationContentExtension)));
  std::vector<std::string> own;
  for (const kr::MethodDescription& method : kr::ownMethods(cls)) own.push_back(method.selector->name);
  std::sort(own.begin(), own.end());
  EXPECT_EQ(own, (std::vector<std::string>{"didReceiveNotification:", "viewDidLoad"}));
  EXPECT_TRUE(kr::ownMethods(cls->metaclass()).empty());
  EXPECT_TRUE(kr::ownInstanceVariables(cls).empty());
}

// ---- ownership ----

TEST(NotificationViewControllerOwnershipTest, OnlyThePlatformHoldsTheReportAndTheClosureHoldsBothUntilReleased) {
  kr::AutoreleaseScope scope;
  kr::Weak<NotificationViewController> weakContent;
  kr::Weak<VTViewController> weakReport;
  {
    kr::Strong<NotificationViewController> content = kr::create<NotificationViewController>();
    weakContent = content.get();
    kr::send(content, sel::didReceiveNotification_, notificationWithUserInfo(nullptr).get());
    VTViewController* report = kr::send(content, sel::presentedViewController);
    ASSERT_NE(report, nullptr);
    weakReport = report;
    // The presentation and the closure that the main run loop keeps: nobody else.
    EXPECT_EQ(kr::strongCount(report), 2u);
  }
  // The runtime has let go of the content view controller; the kept closure still holds both.
  EXPECT_FALSE(weakContent.expired());
  EXPECT_FALSE(weakReport.expired());

  runMainLoopWork();  // the closure runs, and the platform lets go of it

  EXPECT_TRUE(weakContent.expired());
  EXPECT_TRUE(weakReport.expired());
}

}  // namespace
