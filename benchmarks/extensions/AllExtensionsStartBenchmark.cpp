// Every extension program, from its start to its first answer to a real request, against a
// minimal C++ program that answers one line, in one run. Each program is started and driven the
// same way, by kr::ExtensionHost (posix_spawn, a socket pair on descriptor 3); the time runs from
// the start until the answer has been read, and the program's end is not counted. The programs
// take turns, round after round, so that whatever else the machine does weighs on all of them
// alike. Prints each median, its ratio to the minimal program's and whether it meets the goal of
// at most twice the minimal program's time.
//
//   build/default/bin/all_extensions_start_benchmarks [rounds]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "extensions/ExtensionHost.h"

namespace {

using nlohmann::json;

constexpr double kGoalRatio = 2.0;

struct Subject {
  const char* name;
  std::string program;
  std::vector<std::string> environment;
  const char* method;
  bool classMethod;
  json arguments;
  const char* closureLabel;  // a closure call to wait for (not timed) before the channel is closed
  std::vector<double> milliseconds;
};

json instance(const char* cls, json properties) {
  return {{"$object", "instance"}, {"class", cls}, {"properties", std::move(properties)}};
}

// One start to the first answer; false (with the reason printed) when the program could not be driven.
bool measure(Subject& subject) {
  kr::ExtensionHost::Options options;
  options.timeout = std::chrono::seconds(20);
  options.environment = subject.environment;
  options.standardErrorFile = "/dev/null";  // the programs' log lines are not what is measured
  auto started = std::chrono::steady_clock::now();
  std::string why;
  auto host = kr::ExtensionHost::start(subject.program, options, &why);
  if (!host) {
    std::fprintf(stderr, "%s: %s\n", subject.name, why.c_str());
    return false;
  }
  kr::ExtensionAnswer answer = subject.classMethod ? host->callClassMethod(subject.method, subject.arguments)
                                                   : host->call(subject.method, subject.arguments);
  auto answered = std::chrono::steady_clock::now();
  if (!answer.answered) {
    std::fprintf(stderr, "%s: no answer: %s\n", subject.name, answer.errorMessage.c_str());
    return false;
  }
  subject.milliseconds.push_back(std::chrono::duration<double, std::milli>(answered - started).count());
  if (subject.closureLabel) host->waitForClosureCall(subject.closureLabel);
  host->close();
  return true;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = argc > 1 ? std::atoi(argv[1]) : 40;
  if (rounds < 1) {
    std::fprintf(stderr, "usage: %s [rounds]\n", argv[0]);
    return 2;
  }
  std::string pattern = (std::filesystem::temp_directory_path() / "kr-all-start-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) {
    std::perror("mkdtemp");
    return 1;
  }
  std::filesystem::path scratch = pattern;
  std::filesystem::create_directories(scratch / "passes");
  std::filesystem::create_directories(scratch / "logs");
  auto staged = [](const char* name) { return kr::ExtensionHost::programInStaging(KR_STAGING_DIR, name).string(); };
  json notification = {{"$object", "notification"},
                       {"request", {{"content", {{"userInfo", {{"weeklyReportData", {{"pickups", 52}}}}}}}}}};

  std::vector<Subject> subjects = {
      {"minimal C++ program", KR_MINIMAL_ANSWER, {}, "$info", false, json::array(), nullptr, {}},
      {"DwellixNotificationExtension", staged("DwellixNotificationExtension"), {}, "didReceiveNotification:", false,
       json::array({notification}), nullptr, {}},
      {"JevrinLumeskIndexExtension", staged("JevrinLumeskIndexExtension"),
       {"KR_PASS_FOLDER=" + (scratch / "passes").string(), "KR_PASS_INDEX=" + (scratch / "index.sqlite").string()},
       "searchableIndex:reindexAllSearchableItemsWithAcknowledgementHandler:", false,
       json::array({{{"$object", "searchableIndex"}, {"name", "passes"}}, kr::ExtensionHost::closureArgument("ack")}),
       "ack", {}},
      {"SensorLogReport", staged("SensorLogReport"), {"KR_SENSOR_LOG_FOLDER=" + (scratch / "logs").string()},
       "attachmentsForParameters:", false, json::array({json::object()}), nullptr, {}},
      {"HorolanIntents", staged("HorolanIntents"), {}, "handlerForIntent:", false,
       json::array({instance("HLCreateAlarmIntent", {{"time", "07:30"}})}), nullptr, {}},
      {"PageViewService", staged("PageViewService"), {}, "extensionInterface", true, json::array(), nullptr, {}},
      {"RoutineIntents", staged("RoutineIntents"), {}, "handlerForIntent:", false,
       json::array({instance("PVCreateTimerIntent", {{"duration", 60}})}), nullptr, {}},
  };

  bool driven = true;
  for (int round = 0; round <= rounds && driven; ++round) {  // round 0 warms the caches and is not kept
    for (Subject& subject : subjects) driven = driven && measure(subject);
    if (round == 0)
      for (Subject& subject : subjects) subject.milliseconds.clear();
  }
  std::error_code ignored;
  std::filesystem::remove_all(scratch, ignored);
  if (!driven) return 1;

  double baseline = median(subjects[0].milliseconds);
  std::printf("Start to the first answer, median of %d rounds (ms), its ratio to the minimal C++ program, goal x%.1f:\n",
              rounds, kGoalRatio);
  bool allMet = true;
  for (const Subject& subject : subjects) {
    double value = median(subject.milliseconds);
    double ratio = value / baseline;
    bool baselineRow = &subject == &subjects[0];
    bool met = ratio <= kGoalRatio;
    allMet = allMet && (baselineRow || met);
    std::printf("  %-30s %-26.26s %8.3f ms  x%.2f%s\n", subject.name, subject.method, value, ratio,
                baselineRow ? "" : met ? "  MET" : "  MISSED");
  }
  return allMet ? 0 : 3;
}
