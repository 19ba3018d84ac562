// Every extension program, from its start to its first answer to a real request, against a
// minimal C++ program that answers one line, in one run over interleaved rounds (see
// StartRounds.h), each with the goal of at most twice the minimal program's time.
//
//   build/default/bin/all_extensions_start_benchmarks [--rounds N]
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "StartRounds.h"

namespace {

using nlohmann::json;

json instance(const char* cls, json properties) {
  return {{"$object", "instance"}, {"class", cls}, {"properties", std::move(properties)}};
}

// A pass folder, an index folder and a log folder for the programs, removed at the end.
struct Scratch {
  Scratch() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kr-all-start-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return;
    root = pattern;
    std::filesystem::create_directories(root / "passes");
    std::filesystem::create_directories(root / "logs");
  }
  ~Scratch() {
    std::error_code ignored;
    if (!root.empty()) std::filesystem::remove_all(root, ignored);
  }
  std::filesystem::path root;
};

}  // namespace

int main(int argc, char** argv) {
  Scratch scratch;
  if (scratch.root.empty()) {
    std::perror("mkdtemp");
    return 1;
  }
  auto staged = [](const char* name) { return kr::ExtensionHost::programInStaging(KR_STAGING_DIR, name); };
  json notification = {{"$object", "notification"},
                       {"request", {{"content", {{"userInfo", {{"weeklyReportData", {{"pickups", 52}}}}}}}}}};
  using kr::bench::callMethod;
  std::vector<kr::bench::StartSubject> subjects = {
      {.name = "minimal C++ program", .program = KR_MINIMAL_ANSWER, .ask = callMethod("$info")},
      {.name = "DwellixNotificationExtension",
       .program = staged("DwellixNotificationExtension"),
       .ask = callMethod("didReceiveNotification:", json::array({notification}))},
      {.name = "JevrinLumeskIndexExtension",
       .program = staged("JevrinLumeskIndexExtension"),
       .environment = {"KR_PASS_FOLDER=" + (scratch.root / "passes").string(),
                       "KR_PASS_INDEX=" + (scratch.root / "index.sqlite").string()},
       .ask = callMethod("searchableIndex:reindexAllSearchableItemsWithAcknowledgementHandler:",
                         json::array({{{"$object", "searchableIndex"}, {"name", "passes"}},
                                      kr::ExtensionHost::closureArgument("ack")})),
       .afterAnswer = [](kr::ExtensionHost& host) { host.waitForClosureCall("ack"); }},
      {.name = "SensorLogReport",
       .program = staged("SensorLogReport"),
       .environment = {"KR_SENSOR_LOG_FOLDER=" + (scratch.root / "logs").string()},
       .ask = callMethod("attachmentsForParameters:", json::array({json::object()}))},
      {.name = "HorolanIntents",
       .program = staged("HorolanIntents"),
       .ask = callMethod("handlerForIntent:", json::array({instance("HLCreateAlarmIntent", {{"time", "07:30"}})}))},
      {.name = "PageViewService (class method)",
       .program = staged("PageViewService"),
       .ask = callMethod("extensionInterface", json::array(), /*classMethod=*/true)},
      {.name = "RoutineIntents",
       .program = staged("RoutineIntents"),
       .ask = callMethod("handlerForIntent:", json::array({instance("PVCreateTimerIntent", {{"duration", 60}})}))},
  };
  return kr::bench::runStartBenchmark(argc, argv, subjects);
}
