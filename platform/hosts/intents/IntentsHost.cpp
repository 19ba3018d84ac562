#include "hosts/intents/IntentsHost.h"

#include <memory>

#include "extensions/ExtensionHost.h"

namespace kr::intents {

namespace {

using nlohmann::json;

json instance(const char* cls, json properties = json::object()) {
  return {{"$object", "instance"}, {"class", cls}, {"properties", std::move(properties)}};
}

struct Sample {
  const char* words;
  json intent;
};

std::vector<Sample> samples() {
  return {
      {"create an alarm", instance("HLCreateAlarmIntent", {{"time", "07:30"}, {"label", "Wake up"}})},
      {"update an alarm", instance("HLUpdateAlarmIntent", {{"alarmIdentifier", "alarm-1"}, {"time", "06:45"}})},
      {"enable an alarm", instance("HLEnableAlarmIntent", {{"alarmIdentifier", "alarm-1"}})},
      {"disable an alarm", instance("HLDisableAlarmIntent", {{"alarmIdentifier", "alarm-2"}})},
      {"start a timer", instance("PVCreateTimerIntent", {{"duration", 300}, {"label", "Tea"}})},
      {"create a repeating alarm (a kind of create-alarm intent)",
       instance("HLCreateRepeatingAlarmIntent", {{"time", "06:00"}, {"repeatDays", {"Monday", "Friday"}}})},
      {"an intent of another class", instance("PVIntent")},
      {"a null intent", nullptr},
  };
}

using hosts::textOf;

std::string failureText(const ExtensionAnswer& answer) { return answer.errorCode + ": " + answer.errorMessage; }

}  // namespace

Report driveIntentsProgram(const std::filesystem::path& program, std::chrono::milliseconds timeout) {
  Report report;
  std::unique_ptr<ExtensionHost> host = hosts::startProgram(program, timeout, report);
  if (!host) return report;

  int number = 0;
  for (const Sample& sample : samples()) {
    Outcome outcome{sample.words, sample.intent, nullptr, nullptr, {}};
    ExtensionAnswer routed = host->call("handlerForIntent:", json::array({sample.intent}));
    if (routed.errorCode == "wrongArgumentKind") {
      // An intent of a class that the program does not have (it does not link that library).
      outcome.refusal = routed.errorCode;
      report.lines.push_back(std::string(sample.words) + ": not taken, " + failureText(routed));
      report.outcomes.push_back(std::move(outcome));
      continue;
    }
    if (!routed.succeeded()) {
      report.failures.push_back("handlerForIntent: (" + std::string(sample.words) + ") failed: " + failureText(routed));
      report.outcomes.push_back(std::move(outcome));
      continue;
    }
    outcome.handler = routed.result;
    std::string line = std::string(sample.words) + ": ";
    if (routed.result.is_null()) {
      report.lines.push_back(line + "no handler");
      report.outcomes.push_back(std::move(outcome));
      continue;
    }
    line += "handler " + textOf(routed.result, "class") + " #" + routed.result.value("id", json()).dump();
    if (routed.result.value("principal", false)) line += " (the principal object itself)";

    std::string label = "response " + std::to_string(++number);
    host->clearEffects();
    ExtensionAnswer handled = host->callObject(routed.result, "handleIntent:completion:",
                                               json::array({sample.intent, {{"$object", "closure"}, {"label", label}}}));
    if (handled.succeeded()) {
      auto call = host->waitForEffect("closureCall", [&](const json& effect) { return effect["label"] == label; });
      if (call && (*call)["arguments"].size() == 1) outcome.response = (*call)["arguments"][0];
      if (outcome.response.is_object()) {
        line += ", " + textOf(outcome.response, "code") + ": " + textOf(outcome.response, "summary");
      } else {
        report.failures.push_back(line + " answered without a response");
      }
    } else if (handled.errorCode == "notImplemented") {
      outcome.refusal = handled.errorCode;
      line += ", which does not handle intents itself (" + failureText(handled) + ")";
    } else {
      outcome.refusal = handled.errorCode;
      report.failures.push_back(line + ": handleIntent:completion: failed: " + failureText(handled));
    }
    report.lines.push_back(line);
    ExtensionAnswer released = host->release(json::array({routed.result}));
    if (!released.succeeded()) report.failures.push_back("the handler was not released: " + failureText(released));
    report.outcomes.push_back(std::move(outcome));
  }
  hosts::closeProgram(*host, report);
  return report;
}

}  // namespace kr::intents
