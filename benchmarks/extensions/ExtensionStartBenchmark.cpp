// Time from starting the notification extension program to its first answer, against a minimal
// C++ program that answers one line, over interleaved rounds (see StartRounds.h).
//
//   build/default/bin/extension_start_benchmarks [--rounds N]
#include <nlohmann/json.hpp>

#include "StartRounds.h"

int main(int argc, char** argv) {
  using nlohmann::json;
  std::filesystem::path extension =
      kr::ExtensionHost::programInStaging(KR_STAGING_DIR, "DwellixNotificationExtension");
  json notification = {{"$object", "notification"},
                       {"request", {{"content", {{"userInfo", {{"weeklyReportData", {{"pickups", 52}}}}}}}}}};
  std::vector<kr::bench::StartSubject> subjects = {
      {.name = "minimal C++ program", .program = KR_MINIMAL_ANSWER, .ask = kr::bench::callMethod("$info")},
      {.name = "DwellixNotificationExtension $info", .program = extension, .ask = kr::bench::callMethod("$info")},
      // The first notification: the principal is made, loaded and presented before it is answered.
      {.name = "DwellixNotificationExtension notification",
       .program = extension,
       .ask = kr::bench::callMethod("didReceiveNotification:", json::array({notification}))},
  };
  return kr::bench::runStartBenchmark(argc, argv, subjects);
}
