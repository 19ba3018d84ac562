// The built program, started from the staging tree through the extension runtime, with a log
// folder of its own; and the diagnostics host, which starts it for each state of the folder.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "extensions/ExtensionHost.h"
#include "hosts/diagnostics/DiagnosticsHost.h"
#include "support/ProgramFile.h"

namespace {

using nlohmann::json;

// Checks the staged SensorLogReport program from three sides. It is started as a process through
// ExtensionHost, with a temporary log folder named in its environment; it is run by the
// diagnostics host, whose output lines are gathered and searched; and it is read as a file, for
// its symbols, its bytes and the rights file beside it. The tests share no state but the staging
// tree under KR_STAGING_DIR, which has to be filled before they run.
std::string programFile() { return kr::ExtensionHost::programInStaging(KR_STAGING_DIR, "SensorLogReport").string(); }

TEST(SensorLogReportProgram, AttachesTheNewestLogDescribedByNameSizeAndType) {
  std::string pattern = (std::filesystem::temp_directory_path() / "kr-sensor-log-program-XXXXXX").string();
  // mkdtemp writes the final name over the X's in place, so `folder` may be taken from `pattern`
  // only after this call.
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  std::filesystem::path folder = pattern;
  std::ofstream(folder / "old.log") << "old";
  // Two hours back puts old.log clearly behind new.log. Written moments apart, the two could get
  // times too close to tell which is newer.
  std::filesystem::last_write_time(folder / "old.log",
                                   std::filesystem::file_time_type::clock::now() - std::chrono::hours(2));
  std::ofstream(folder / "new.log") << "newest lines";

  kr::ExtensionHost::Options options;
  options.timeout = std::chrono::seconds(20);
  options.environment = {"KR_SENSOR_LOG_FOLDER=" + folder.string()};
  auto started = kr::ExtensionHost::start(programFile(), options);
  ASSERT_TRUE(started) << started.error().message();
  std::unique_ptr<kr::ExtensionHost> host = std::move(*started);
  // This list stays empty although the folder already holds two logs.
  kr::ExtensionAnswer fixed = host->call("attachmentList");
  ASSERT_TRUE(fixed.succeeded()) << fixed.errorMessage;
  EXPECT_EQ(fixed.result, json::array());
  kr::ExtensionAnswer answer = host->call("attachmentsForParameters:", json::array({{{"reason", "test"}}}));
  ASSERT_TRUE(answer.succeeded()) << answer.errorMessage;
  // The size is the byte count of "newest lines": 6 + 1 + 5 = 12, as no line feed was written.
  json expected = {{"$object", "attachmentItem"}, {"path", (folder / "new.log").string()}, {"name", "new.log"},
                   {"size", 12}, {"type", "text/plain"}};
  EXPECT_EQ(answer.result, json::array({expected}));
  // An empty array fails on the count alone, while the null sent next counts as one argument and
  // is accepted.
  kr::ExtensionAnswer wrong = host->call("attachmentsForParameters:", json::array());
  EXPECT_EQ(wrong.errorCode, "wrongArgumentCount");
  EXPECT_TRUE(host->call("attachmentsForParameters:", json::array({nullptr})).succeeded());
  EXPECT_EQ(host->close(), 0);
  std::filesystem::remove_all(folder);
}

TEST(DiagnosticsHost, StartsTheStagedProgramForSeveralLogsNoneAndAMissingFolder) {
  std::string output;
  kr::diagnostics::HostOptions options;
  options.staging = KR_STAGING_DIR;
  // Lines arrive without their line feed. It is put back here because the searches below run
  // across several lines.
  int status = kr::diagnostics::runDiagnosticsHost(options, [&](std::string_view line) {
    output += line;
    output += '\n';
  });
  EXPECT_EQ(status, 0) << output;
  EXPECT_NE(output.find("attachmentsForParameters: 1 attachment: \"sensor-wednesday.log\""), std::string::npos)
      << output;
  // Heading and both answers are matched as one piece; "an empty list" alone could come from
  // another state of the folder.
  EXPECT_NE(output.find("An empty log folder:\n  attachmentList: an empty list\n"
                        "  attachmentsForParameters: an empty list"),
            std::string::npos)
      << output;
  EXPECT_NE(output.find("does not exist:\n  attachmentList: an empty list\n  attachmentsForParameters: an empty list"),
            std::string::npos)
      << output;
}

TEST(SensorLogReportProgramFile, ExportsItsClassPairOnlyCarriesNoVersionDataAndShipsItsRights) {
  std::string symbols = program_file::dynamicSymbols(KR_NM, programFile());
  EXPECT_NE(symbols.find("KRClass_SensorLogReportExtension"), std::string::npos) << symbols;
  EXPECT_NE(symbols.find("KRMetaclass_SensorLogReportExtension"), std::string::npos) << symbols;
  EXPECT_EQ(symbols.find("Version"), std::string::npos) << symbols;
  // Searching the raw bytes also finds a version string that no exported symbol points to.
  EXPECT_EQ(program_file::bytesOf(programFile()).find("@(#)PROGRAM:"), std::string::npos);

  json rights = json::parse(program_file::bytesOf(
      (std::filesystem::path(programFile()).parent_path() / "SensorLogReport.rights.json").string()));
  EXPECT_EQ(rights["program"], "SensorLogReport");
  // JSON arrays compare in order and in full, so an added, missing or moved right fails here.
  EXPECT_EQ(rights["rights"], (json::array({{{"role", "diagnosticsExtension"}, {"value", true}},
                                            {{"role", "biometricSensorAccess"}, {"value", true}},
                                            {{"role", "sandboxReadOnlyPaths"}, {"value", {"/private/var/tmp/"}}}})));
}

}  // namespace
