// The staged intents programs, started and driven by the intents host.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "extensions/ExtensionHost.h"
#include "hosts/intents/IntentsHost.h"

namespace {

using nlohmann::json;

constexpr std::chrono::seconds kTimeout{20};

std::filesystem::path program(const char* name) { return kr::ExtensionHost::programInStaging(KR_STAGING_DIR, name); }

std::string handlerClass(const kr::intents::Outcome& outcome) {
  return outcome.handler.is_object() ? outcome.handler.value("class", "") : "";
}

TEST(IntentsHost, HorolanIntentsRoutesEachIntentToANewHandlerOfItsRowThatHandlesIt) {
  kr::intents::Report report = kr::intents::driveIntentsProgram(program("HorolanIntents"), kTimeout);
  EXPECT_TRUE(report.failures.empty()) << report.failures.front();
  EXPECT_EQ(report.exitStatus, 0);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"create an alarm", "HLCreateAlarmIntentHandler"},
      {"update an alarm", "HLUpdateAlarmIntentHandler"},
      {"enable an alarm", "HLEnableDisableAlarmIntentHandler"},
      {"disable an alarm", "HLEnableDisableAlarmIntentHandler"},
      {"start a timer", "HLCreateSingleTimerIntentHandler"},
      {"create a repeating alarm (a kind of create-alarm intent)", "HLCreateAlarmIntentHandler"},
      {"an intent of another class", ""},
      {"a null intent", ""},
  };
  ASSERT_EQ(report.outcomes.size(), expected.size());
  std::set<json> handlers;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const kr::intents::Outcome& outcome = report.outcomes[i];
    EXPECT_EQ(outcome.intent, expected[i].first);
    EXPECT_EQ(handlerClass(outcome), expected[i].second) << outcome.intent;
    if (expected[i].second.empty()) {
      EXPECT_TRUE(outcome.handler.is_null()) << outcome.handler;
      continue;
    }
    EXPECT_FALSE(outcome.handler.value("principal", false));
    EXPECT_TRUE(handlers.insert(outcome.handler["id"]).second) << "a handler served two intents";
    EXPECT_EQ(outcome.response.value("code", ""), "success") << outcome.intent << ": " << outcome.response;
  }
  EXPECT_EQ(report.outcomes[2].response["summary"], "Enabled the alarm \"alarm-1\"");
  EXPECT_EQ(report.outcomes[3].response["summary"], "Disabled the alarm \"alarm-2\"");
}

TEST(IntentsHost, TwoRequestsWithTheSameIntentGetTwoHandlers) {
  kr::ExtensionHost::Options options;
  options.timeout = kTimeout;
  auto started = kr::ExtensionHost::start(program("HorolanIntents"), options);
  ASSERT_TRUE(started) << started.error().message();
  std::unique_ptr<kr::ExtensionHost> host = std::move(*started);
  json intent = {{"$object", "instance"}, {"class", "PVCreateTimerIntent"}, {"properties", {{"duration", 60}}}};
  kr::ExtensionAnswer first = host->call("handlerForIntent:", json::array({intent}));
  kr::ExtensionAnswer second = host->call("handlerForIntent:", json::array({intent}));
  ASSERT_TRUE(first.succeeded() && second.succeeded()) << first.errorMessage << second.errorMessage;
  EXPECT_EQ(first.result["class"], "HLCreateSingleTimerIntentHandler");
  EXPECT_EQ(second.result["class"], "HLCreateSingleTimerIntentHandler");
  EXPECT_NE(first.result["id"], second.result["id"]);
  // Each stays usable until the host lets go of it.
  ASSERT_TRUE(host->release(json::array({first.result})).succeeded());
  kr::ExtensionAnswer released = host->callObject(first.result, "handleIntent:completion:", json::array({intent, nullptr}));
  EXPECT_EQ(released.errorCode, "unknownObject");
  EXPECT_TRUE(host->callObject(second.result, "handleIntent:completion:", json::array({intent, nullptr})).succeeded());
  EXPECT_EQ(host->close(), 0);
}

TEST(IntentsHost, RoutineIntentsNamesThePrincipalObjectItselfForEveryIntentItTakes) {
  kr::intents::Report report = kr::intents::driveIntentsProgram(program("RoutineIntents"), kTimeout);
  EXPECT_TRUE(report.failures.empty()) << report.failures.front();
  EXPECT_EQ(report.exitStatus, 0);
  std::set<json> ids;
  int taken = 0;
  for (const kr::intents::Outcome& outcome : report.outcomes) {
    if (outcome.refusal == "wrongArgumentKind") continue;  // the program has no timer library's intents
    ++taken;
    EXPECT_EQ(handlerClass(outcome), "PYNIntentHandler") << outcome.intent;
    EXPECT_EQ(outcome.handler.value("principal", false), true) << outcome.handler;
    ids.insert(outcome.handler["id"]);
    EXPECT_EQ(outcome.refusal, "notImplemented") << "it adopts no intent-handling protocol";
  }
  EXPECT_EQ(taken, 3) << "the timer intent, the base intent and the null intent";
  EXPECT_EQ(ids.size(), 1u) << "one object, the principal, every time";
}

}  // namespace
