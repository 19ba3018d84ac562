#include "StartSubjects.h"

#include <unistd.h>

#include <string>
#include <system_error>

namespace kr::bench {

using nlohmann::json;

std::filesystem::path stagedProgram(const char* name) {
  return kr::ExtensionHost::programInStaging(KR_STAGING_DIR, name);
}

StartSubject minimalProgram() {
  return {.name = "minimal C++ program", .program = KR_MINIMAL_ANSWER, .ask = callMethod("$info")};
}

ScratchFolders::ScratchFolders() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kr-start-benchmark-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) return;
  root = pattern;
  std::filesystem::create_directories(root / "passes");
  std::filesystem::create_directories(root / "logs");
}

ScratchFolders::~ScratchFolders() {
  std::error_code ignored;
  if (!root.empty()) std::filesystem::remove_all(root, ignored);
}

json weeklyReportNotification() {
  return {{"$object", "notification"},
          {"request", {{"content", {{"userInfo", {{"weeklyReportData", {{"pickups", 52}}}}}}}}}};
}

StartSubject passReindexSubject(const ScratchFolders& folders) {
  return {.name = "JevrinLumeskIndexExtension",
          .program = stagedProgram("JevrinLumeskIndexExtension"),
          .environment = {"KR_PASS_FOLDER=" + (folders.root / "passes").string(),
                          "KR_PASS_INDEX=" + (folders.root / "index.sqlite").string()},
          .ask = callMethod("searchableIndex:reindexAllSearchableItemsWithAcknowledgementHandler:",
                            json::array({{{"$object", "searchableIndex"}, {"name", "passes"}},
                                         kr::ExtensionHost::closureArgument("ack")})),
          .afterAnswer = [](kr::ExtensionHost& host) { host.waitForClosureCall("ack"); }};
}

StartSubject sensorLogSubject(const ScratchFolders& folders) {
  return {.name = "SensorLogReport",
          .program = stagedProgram("SensorLogReport"),
          .environment = {"KR_SENSOR_LOG_FOLDER=" + (folders.root / "logs").string()},
          .ask = callMethod("attachmentsForParameters:", json::array({json::object()}))};
}

}  // namespace kr::bench
