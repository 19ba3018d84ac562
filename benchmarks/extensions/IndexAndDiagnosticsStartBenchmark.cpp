// Time from starting the pass re-indexer and the biometric-log attachment provider to the first
// answer to a real request, against a minimal C++ program that answers one line, over
// interleaved rounds (see StartRounds.h).
//
//   build/default/bin/index_diagnostics_start_benchmarks [--rounds N]
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "StartRounds.h"

namespace {

// A pass folder, an index folder and a log folder for the programs, removed at the end.
struct Folders {
  Folders() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kr-start-benchmark-XXXXXX").string();
    if (::mkdtemp(pattern.data())) root = pattern;
    std::filesystem::create_directories(root / "passes");
    std::filesystem::create_directories(root / "logs");
  }
  ~Folders() {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
  std::filesystem::path root;
};

}  // namespace

int main(int argc, char** argv) {
  using nlohmann::json;
  Folders folders;
  if (folders.root.empty()) {
    std::perror("mkdtemp");
    return 1;
  }
  auto staged = [](const char* name) { return kr::ExtensionHost::programInStaging(KR_STAGING_DIR, name); };
  std::vector<kr::bench::StartSubject> subjects = {
      {.name = "minimal C++ program", .program = KR_MINIMAL_ANSWER, .ask = kr::bench::callMethod("$info")},
      {.name = "JevrinLumeskIndexExtension",
       .program = staged("JevrinLumeskIndexExtension"),
       .environment = {"KR_PASS_FOLDER=" + (folders.root / "passes").string(),
                       "KR_PASS_INDEX=" + (folders.root / "index.sqlite").string()},
       .ask = kr::bench::callMethod("searchableIndex:reindexAllSearchableItemsWithAcknowledgementHandler:",
                                    json::array({{{"$object", "searchableIndex"}, {"name", "passes"}},
                                                 kr::ExtensionHost::closureArgument("ack")})),
       .afterAnswer = [](kr::ExtensionHost& host) { host.waitForClosureCall("ack"); }},
      {.name = "SensorLogReport",
       .program = staged("SensorLogReport"),
       .environment = {"KR_SENSOR_LOG_FOLDER=" + (folders.root / "logs").string()},
       .ask = kr::bench::callMethod("attachmentsForParameters:", json::array({json::object()}))},
  };
  return kr::bench::runStartBenchmark(argc, argv, subjects);
}
