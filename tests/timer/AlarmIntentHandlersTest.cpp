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

struct Property {
  const kr::Message<void(KRObject*)>* setter;
  kr::Strong<KRObject> value;
};

kr::Strong<PVIntent> makeIntent(const char* className, const std::vector<Property>& properties) {
  if (!className) return nullptr;
  kr::Strong<KRObject> made = kr::send(kr::lookUpClass(className), sel::alloc);
  kr::Strong<PVIntent> intent(kr::objectCast<PVIntent>(kr::send(made, sel::init)));
  for (const Property& property : properties)
    kr::send(intent, *property.setter, property.value.get());
  return intent;
}

struct Handling {
  const char* name;
  const char* handlerClass;
  const char* intentClass;  // null: a null intent
  std::vector<Property> properties;
  PVIntentResponse::Code code;
  const char* summary;
};
void PrintTo(const Handling& value, std::ostream* out) { *out << value.name; }

kr::Strong<KRObject> text(const char* value) { return KRString::make(value); }

std::vector<Handling> handlings() {
  using Code = PVIntentResponse::Code;
  return {
      {"CreateAlarm", "HLCreateAlarmIntentHandler", "HLCreateAlarmIntent",
       {{&sel::setTime_, text("07:30")}, {&sel::setLabel_, text("Wake up")}}, Code::Success,
       "Created an alarm at 07:30, labelled \"Wake up\""},
      {"CreateRepeatingAlarm", "HLCreateAlarmIntentHandler", "HLCreateRepeatingAlarmIntent",
       {{&sel::setTime_, text("06:00")}, {&sel::setRepeatDays_, KRArray::make(std::vector<kr::Strong<KRObject>>{text("Monday"), text("Friday")})}},
       Code::Success, "Created an alarm at 06:00, repeating on Monday, Friday"},
      {"CreateAlarmWithoutTime", "HLCreateAlarmIntentHandler", "HLCreateAlarmIntent",
       {{&sel::setTime_, KRNumber::make(int64_t{730})}}, Code::Failure, "A new alarm needs a time"},
      {"UpdateAlarm", "HLUpdateAlarmIntentHandler", "HLUpdateAlarmIntent",
       {{&sel::setAlarmIdentifier_, text("alarm-1")}, {&sel::setLabel_, text("Gym")}}, Code::Success,
       "Updated the alarm \"alarm-1\": labelled \"Gym\""},
      {"UpdateWithoutAlarm", "HLUpdateAlarmIntentHandler", "HLUpdateAlarmIntent", {{&sel::setTime_, text("06:45")}},
       Code::Failure, "An update needs the alarm's identifier"},
      {"EnableAlarm", "HLEnableDisableAlarmIntentHandler", "HLEnableAlarmIntent",
       {{&sel::setAlarmIdentifier_, text("alarm-1")}}, Code::Success, "Enabled the alarm \"alarm-1\""},
      {"DisableAlarm", "HLEnableDisableAlarmIntentHandler", "HLDisableAlarmIntent",
       {{&sel::setAlarmIdentifier_, text("alarm-2")}}, Code::Success, "Disabled the alarm \"alarm-2\""},
      {"SwitchOfNeitherKind", "HLEnableDisableAlarmIntentHandler", "HLAlarmSwitchIntent",
       {{&sel::setAlarmIdentifier_, text("alarm-2")}}, Code::Failure,
       "HLEnableDisableAlarmIntentHandler does not handle a HLAlarmSwitchIntent"},
      {"StartTimer", "HLCreateSingleTimerIntentHandler", "PVCreateTimerIntent",
       {{&sel::setDuration_, KRNumber::make(int64_t{300})}, {&sel::setLabel_, text("Tea")}}, Code::Success,
       "Started a timer of 300 seconds, labelled \"Tea\""},
      {"TimerWithoutDuration", "HLCreateSingleTimerIntentHandler", "PVCreateTimerIntent", {}, Code::Failure,
       "A timer needs a positive duration in seconds"},
      {"TimerOfNegativeDuration", "HLCreateSingleTimerIntentHandler", "PVCreateTimerIntent",
       {{&sel::setDuration_, KRNumber::make(-5.0)}}, Code::Failure, "A timer needs a positive duration in seconds"},
      {"IntentOfAnotherKind", "HLCreateAlarmIntentHandler", "PVCreateTimerIntent", {}, Code::Failure,
       "HLCreateAlarmIntentHandler does not handle a PVCreateTimerIntent"},
      {"NullIntent", "HLUpdateAlarmIntentHandler", nullptr, {}, Code::Failure,
       "HLUpdateAlarmIntentHandler does not handle a null intent"},
  };
}

class HandlingTest : public ::testing::TestWithParam<Handling> {};

TEST_P(HandlingTest, TheCompletionGetsOneResponseThatSaysWhatWasDone) {
  kr::AutoreleaseScope scope;
  kr::Strong<KRObject> made = kr::send(kr::lookUpClass(GetParam().handlerClass), sel::alloc);
  kr::Strong<KRObject> handler(kr::send(made, sel::init));
  kr::Strong<PVIntent> intent = makeIntent(GetParam().intentClass, GetParam().properties);
  std::vector<kr::Strong<PVIntentResponse>> responses;
  auto completion = kr::makeClosure<void(PVIntentResponse*)>(
      [&](PVIntentResponse* response) { responses.emplace_back(response); });
  kr::send(handler, sel::handleIntent_completion_, intent.get(), completion.get());
  ASSERT_EQ(responses.size(), 1u);
  ASSERT_TRUE(responses[0]);
  EXPECT_EQ(responses[0]->code(), GetParam().code);
  ASSERT_TRUE(responses[0]->summary());
  EXPECT_EQ(responses[0]->summary()->text(), GetParam().summary);
}

INSTANTIATE_TEST_SUITE_P(Handlers, HandlingTest, ::testing::ValuesIn(handlings()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HandlerTest, ANullCompletionIsNotCalled) {
  kr::AutoreleaseScope scope;
  kr::Strong<HLCreateSingleTimerIntentHandler> handler = kr::create<HLCreateSingleTimerIntentHandler>();
  kr::Strong<PVIntent> intent = makeIntent("PVCreateTimerIntent", {{&sel::setDuration_, KRNumber::make(int64_t{60})}});
  kr::send(handler, sel::handleIntent_completion_, intent.get(), nullptr);
}

}  // namespace
