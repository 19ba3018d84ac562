// Time from starting the notification extension program to its first answer, against a minimal
// C++ program that answers one line, over interleaved rounds (see StartRounds.h).
//
//   build/default/bin/extension_start_benchmarks [--rounds N]
#include <nlohmann/json.hpp>

#include "StartRounds.h"
#include "StartSubjects.h"

int main(int argc, char** argv) {
  using nlohmann::json;
  std::filesystem::path extension = kr::bench::stagedProgram("DwellixNotificationExtension");
  std::vector<kr::bench::StartSubject> subjects = {
      kr::bench::minimalProgram(),
      {.name = "DwellixNotificationExtension $info", .program = extension, .ask = kr::bench::callMethod("$info")},
      // The first notification: the principal is made, loaded and presented before it is answered.
      {.name = "DwellixNotificationExtension notification",
       .program = extension,
       .ask = kr::bench::callMethod("didReceiveNotification:", json::array({kr::bench::weeklyReportNotification()}))},
  };
  return kr::bench::runStartBenchmark(argc, argv, subjects);
}
