// Every extension program, from its start to its first answer to a real request, against a
// minimal C++ program that answers one line, in one run over interleaved rounds (see
// StartRounds.h), each with the goal of at most twice the minimal program's time.
//
//   build/default/bin/all_extensions_start_benchmarks [--rounds N]
#include <cstdio>
#include <vector>

#include <nlohmann/json.hpp>

#include "StartRounds.h"
#include "StartSubjects.h"

namespace {

using nlohmann::json;

json instance(const char* cls, json properties) {
  return {{"$object", "instance"}, {"class", cls}, {"properties", std::move(properties)}};
}

}  // namespace

int main(int argc, char** argv) {
  kr::bench::ScratchFolders folders;
  if (folders.root.empty()) {
    std::perror("mkdtemp");
    return 1;
  }
  using kr::bench::callMethod;
  using kr::bench::stagedProgram;
  std::vector<kr::bench::StartSubject> subjects = {
      kr::bench::minimalProgram(),
      {.name = "DwellixNotificationExtension",
       .program = stagedProgram("DwellixNotificationExtension"),
       .ask = callMethod("didReceiveNotification:", json::array({kr::bench::weeklyReportNotification()}))},
      kr::bench::passReindexSubject(folders),
      kr::bench::sensorLogSubject(folders),
      {.name = "HorolanIntents",
       .program = stagedProgram("HorolanIntents"),
       .ask = callMethod("handlerForIntent:", json::array({instance("HLCreateAlarmIntent", {{"time", "07:30"}})}))},
      {.name = "PageViewService (class method)",
       .program = stagedProgram("PageViewService"),
       .ask = callMethod("extensionInterface", json::array(), /*classMethod=*/true)},
      {.name = "RoutineIntents",
       .program = stagedProgram("RoutineIntents"),
       .ask = callMethod("handlerForIntent:", json::array({instance("PVCreateTimerIntent", {{"duration", 60}})}))},
  };
  return kr::bench::runStartBenchmark(argc, argv, subjects);
}
