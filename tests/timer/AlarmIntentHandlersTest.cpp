// The timer library's intent handlers: each answers its own kind of intent with a response that
// says what it did, and any other intent with a failure that says why, exactly once.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "base/KRArray.h"
#include "base/KRNumber.h"
#include "intents/PVCreateTimerIntent.h"
#include "runtime/Autorelease.h"
#include "runtime/Introspection.h"
#include "runtime/RootMessages.h"
#include "timer/HLAlarmIntentHandlers.h"
#include "timer/HLAlarmIntents.h"

namespace {

// Intents and handlers are made by class name and driven by messages, and each handler's reply is
// compared with a table. A row names the two classes, fills the intent, and gives the code and
// exact summary expected. The parameterized test builds both objects, fills the intent, sends it
// with a completion that stores its responses, and then checks that there was just one. A row
// without an intent class sends a null intent.
kr::Strong<PVIntent> makeIntent(const char* className) {
  if (!className) return nullptr;
  kr::Strong<KRObject> made = kr::send(kr::lookUpClass(className), sel::alloc);
  return kr::Strong<PVIntent>(kr::objectCast<PVIntent>(kr::send(made, sel::init)));
}

// One row of the table. `fill` is called with the new intent before it is handed to the handler,
// and gets null when `intentClass` is null.
struct Handling {
  const char* name;
  const char* handlerClass;
  const char* intentClass;  // null: a null intent
  void (*fill)(PVIntent* intent);
  PVIntentResponse::Code code;
  const char* summary;
};
void PrintTo(const Handling& value, std::ostream* out) { *out << value.name; }

// This serves rows that set no property. It never touches its argument, so the null intent's row
// can use it too.
void nothing(PVIntent*) {}

using Code = PVIntentResponse::Code;
// Rows cover requests that succeed, required values that are missing or out of range, and intents
// a handler does not take. The enable and disable handler accepts the two specific intents but
// refuses a plain HLAlarmSwitchIntent, which does not say which way to switch. Summaries are
// compared in full, so punctuation and quotes count.
const Handling kHandlings[] = {
    {"CreateAlarm", "HLCreateAlarmIntentHandler", "HLCreateAlarmIntent",
     [](PVIntent* intent) {
       kr::send(intent, sel::setTime_, KR_STR("07:30"));
       kr::send(intent, sel::setLabel_, KR_STR("Wake up"));
     },
     Code::Success, "Created an alarm at 07:30, labelled \"Wake up\""},
    {"CreateRepeatingAlarm", "HLCreateAlarmIntentHandler", "HLCreateRepeatingAlarmIntent",
     [](PVIntent* intent) {
       kr::send(intent, sel::setTime_, KR_STR("06:00"));
       // `days` owns the array until the setter has returned.
       kr::Strong<KRArray> days = KRArray::make({KR_STR("Monday"), KR_STR("Friday")});
       kr::send(intent, sel::setRepeatDays_, days.get());
     },
     Code::Success, "Created an alarm at 06:00, repeating on Monday, Friday"},
    {"CreateAlarmWithoutTime", "HLCreateAlarmIntentHandler", "HLCreateAlarmIntent",
     [](PVIntent* intent) { kr::send(intent, sel::setLabel_, KR_STR("Nap")); }, Code::Failure,
     "A new alarm needs a time"},
    {"UpdateAlarm", "HLUpdateAlarmIntentHandler", "HLUpdateAlarmIntent",
     [](PVIntent* intent) {
       kr::send(intent, sel::setAlarmIdentifier_, KR_STR("alarm-1"));
       kr::send(intent, sel::setLabel_, KR_STR("Gym"));
     },
     Code::Success, "Updated the alarm \"alarm-1\": labelled \"Gym\""},
    {"UpdateWithoutAlarm", "HLUpdateAlarmIntentHandler", "HLUpdateAlarmIntent",
     [](PVIntent* intent) { kr::send(intent, sel::setTime_, KR_STR("06:45")); }, Code::Failure,
     "An update needs the alarm's identifier"},
    {"EnableAlarm", "HLEnableDisableAlarmIntentHandler", "HLEnableAlarmIntent",
     [](PVIntent* intent) { kr::send(intent, sel::setAlarmIdentifier_, KR_STR("alarm-1")); }, Code::Success,
     "Enabled the alarm \"alarm-1\""},
    {"DisableAlarm", "HLEnableDisableAlarmIntentHandler", "HLDisableAlarmIntent",
     [](PVIntent* intent) { kr::send(intent, sel::setAlarmIdentifier_, KR_STR("alarm-2")); }, Code::Success,
     "Disabled the alarm \"alarm-2\""},
    {"SwitchOfNeitherKind", "HLEnableDisableAlarmIntentHandler", "HLAlarmSwitchIntent",
     [](PVIntent* intent) { kr::send(intent, sel::setAlarmIdentifier_, KR_STR("alarm-2")); }, Code::Failure,
     "HLEnableDisableAlarmIntentHandler does not handle a HLAlarmSwitchIntent"},
    {"StartTimer", "HLCreateSingleTimerIntentHandler", "PVCreateTimerIntent",
     [](PVIntent* intent) {
       // The temporary number lives until the end of the full expression, so it is still valid
       // while the setter runs.
       kr::send(intent, sel::setDuration_, KRNumber::make(int64_t{300}).get());
       kr::send(intent, sel::setLabel_, KR_STR("Tea"));
     },
     Code::Success, "Started a timer of 300 seconds, labelled \"Tea\""},
    {"TimerWithoutDuration", "HLCreateSingleTimerIntentHandler", "PVCreateTimerIntent", &nothing, Code::Failure,
     "A timer needs a positive duration in seconds"},
    {"TimerOfNegativeDuration", "HLCreateSingleTimerIntentHandler", "PVCreateTimerIntent",
     [](PVIntent* intent) { kr::send(intent, sel::setDuration_, KRNumber::make(-5.0).get()); }, Code::Failure,
     "A timer needs a positive duration in seconds"},
    {"IntentOfAnotherKind", "HLCreateAlarmIntentHandler", "PVCreateTimerIntent", &nothing, Code::Failure,
     "HLCreateAlarmIntentHandler does not handle a PVCreateTimerIntent"},
    {"NullIntent", "HLUpdateAlarmIntentHandler", nullptr, &nothing, Code::Failure,
     "HLUpdateAlarmIntentHandler does not handle a null intent"},
};

class HandlingTest : public ::testing::TestWithParam<Handling> {};

TEST_P(HandlingTest, TheCompletionGetsOneResponseThatSaysWhatWasDone) {
  kr::AutoreleaseScope scope;
  // The class is known only by the name in the row, so the handler is made by sending alloc and
  // init instead of through kr::create.
  kr::Strong<KRObject> made = kr::send(kr::lookUpClass(GetParam().handlerClass), sel::alloc);
  kr::Strong<KRObject> handler(kr::send(made, sel::init));
  kr::Strong<PVIntent> intent = makeIntent(GetParam().intentClass);
  GetParam().fill(intent.get());
  // Strong references keep the responses alive after the callback returns, when the checks below
  // read them.
  std::vector<kr::Strong<PVIntentResponse>> responses;
  auto completion = kr::makeClosure<void(PVIntentResponse*)>(
      [&](PVIntentResponse* response) { responses.emplace_back(response); });
  // The checks follow at once and wait for nothing, so a handler has to call the completion before
  // this message returns.
  kr::send(handler, sel::handleIntent_completion_, intent.get(), completion.get());
  // This catches both a completion that was never called and one called twice, and it has to stop
  // the test, since responses[0] is read next.
  ASSERT_EQ(responses.size(), 1u);
  // A null response would still have been counted as one, so it is ruled out before its code is
  // read.
  ASSERT_TRUE(responses[0]);
  EXPECT_EQ(responses[0]->code(), GetParam().code);
  ASSERT_TRUE(responses[0]->summary());
  EXPECT_EQ(responses[0]->summary()->text(), GetParam().summary);
}

INSTANTIATE_TEST_SUITE_P(Handlers, HandlingTest, ::testing::ValuesIn(kHandlings),
                         [](const auto& info) { return std::string(info.param.name); });

// There is nothing to compare here: the test passes if the handler returns without calling through
// the null completion.
TEST(HandlerTest, ANullCompletionIsNotCalled) {
  kr::AutoreleaseScope scope;
  kr::Strong<HLCreateSingleTimerIntentHandler> handler = kr::create<HLCreateSingleTimerIntentHandler>();
  kr::Strong<PVIntent> intent = makeIntent("PVCreateTimerIntent");
  // A positive duration makes this a request the handler can fulfil, so the null completion is met
  // on the path of success and not on that of a refused intent.
  kr::send(intent, sel::setDuration_, KRNumber::make(int64_t{60}).get());
  kr::send(handler, sel::handleIntent_completion_, intent.get(), nullptr);
}

}  // namespace
