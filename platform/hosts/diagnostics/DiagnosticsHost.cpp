/*
 * Runs the sensor log extension against different log folders and checks how many attachments it
 * hands back. runDiagnosticsHost either uses the folder given in the options or builds sample
 * folders of its own, and calls runOnce for each; runOnce starts a new process, makes two calls,
 * closes it and reports through `say`. The result is 0 when each run went well and 1 otherwise.
 */
#include "hosts/diagnostics/DiagnosticsHost.h"

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "extensions/ExtensionHost.h"
#include "hosts/plugins/HostProgram.h"

namespace kr::diagnostics {

namespace {

using nlohmann::json;
using Say = std::function<void(std::string_view)>;

// Writes a log file whose modification time lies `ageSeconds` in the past.
void writeLog(const std::filesystem::path& path, const std::string& text, int ageSeconds) {
  // The stream is a temporary, closed at the end of this statement. It has to be closed before the
  // time is set, or the write to disk could come later and bring the time back to now.
  std::ofstream(path) << text;
  auto when = std::filesystem::file_time_type::clock::now() - std::chrono::seconds(ageSeconds);
  std::error_code ignored;
  std::filesystem::last_write_time(path, when, ignored);
}

std::string describeAttachments(const json& result) {
  if (!result.is_array()) return "not a list: " + result.dump();
  if (result.empty()) return "an empty list";
  // Fields that an item lacks are shown as "?" or 0 rather than ending the description.
  std::string text = std::to_string(result.size()) + (result.size() == 1 ? " attachment:" : " attachments:");
  for (const json& item : result)
    text += " \"" + item.value("name", std::string("?")) + "\" (" + std::to_string(item.value("size", 0)) +
            " bytes, " + item.value("type", std::string("?")) + ", at \"" + item.value("path", std::string("?")) + "\")";
  return text;
}

// One start of the program with `folder` as the sensor's log folder. The number of attachments
// a request should get, when known, is checked.
bool runOnce(const HostOptions& options, const std::filesystem::path& folder, std::optional<std::size_t> expected,
             const Say& say) {
  std::filesystem::path program = ExtensionHost::programInStaging(options.staging, "SensorLogReport");
  ExtensionHost::Options hostOptions;
  hostOptions.timeout = std::chrono::seconds(20);
  // The folder reaches the program through its environment, which is why each folder needs a start
  // of its own.
  hostOptions.environment = {"KR_SENSOR_LOG_FOLDER=" + folder.string()};
  Result<std::unique_ptr<ExtensionHost>> started = ExtensionHost::start(program, hostOptions);
  if (!started) {
    say("  the program could not be started: " + started.error().message());
    return false;
  }
  std::unique_ptr<ExtensionHost> host = std::move(*started);
  // A failed call is noted here but does not end the run, so the later call and the exit status
  // are still reported.
  bool ok = true;
  ExtensionAnswer fixed = host->call("attachmentList");
  if (fixed.succeeded()) {
    say("  attachmentList: " + describeAttachments(fixed.result));
  } else {
    say("  attachmentList failed: " + fixed.errorCode + ", " + fixed.errorMessage);
    ok = false;
  }
  json parameters = {{"reason", "sensor calibration"}, {"reportIdentifier", "report-1"}};
  ExtensionAnswer attachments = host->call("attachmentsForParameters:", json::array({parameters}));
  if (attachments.succeeded()) {
    say("  attachmentsForParameters: " + describeAttachments(attachments.result));
    // Without an expected number, a successful answer of any shape passes; with one, an answer
    // that is not a list fails as well.
    if (expected && (!attachments.result.is_array() || attachments.result.size() != *expected)) {
      say("  expected " + std::to_string(*expected) + (*expected == 1 ? " attachment" : " attachments"));
      ok = false;
    }
  } else {
    say("  attachmentsForParameters: failed: " + attachments.errorCode + ", " + attachments.errorMessage);
    ok = false;
  }
  int status = host->close();
  if (status != 0) {
    say("  the program ended with status " + std::to_string(status));
    ok = false;
  }
  return ok;
}

}  // namespace

int runDiagnosticsHost(const HostOptions& options, const Say& say) {
  say("The diagnostics service starts " +
      ExtensionHost::programInStaging(options.staging, "SensorLogReport").string() +
      " through the extension runtime, once for each state of the sensor's log folder.");
  // The contents of a caller's folder are unknown, so no count is expected and only failed calls
  // or a bad exit status give 1.
  if (options.logFolder) {
    say("The log folder " + options.logFolder->string() + ":");
    return runOnce(options, *options.logFolder, std::nullopt, say) ? 0 : 1;
  }
  // Kept in scope until the last run, as the sample folders lie inside it.
  hosts::TemporaryFolder temporary("kr-diagnostics");
  if (temporary.path().empty()) {
    say("cannot make a temporary folder for the sample logs");
    return 1;
  }
  std::filesystem::path several = temporary.path() / "several";
  std::filesystem::path none = temporary.path() / "none";
  std::filesystem::create_directories(several);
  std::filesystem::create_directories(none);
  // Ages are in seconds: 3 * 86400 is three days, so Wednesday's log, one day old, is the newest
  // of the three.
  writeLog(several / "sensor-monday.log", "enrolment ok\n", 3 * 86400);
  writeLog(several / "sensor-tuesday.log", "match ok\nmatch ok\n", 2 * 86400);
  writeLog(several / "sensor-wednesday.log", "match failed: finger moved\n", 86400);
  // Newer than all the logs, so a choice made by time alone would fall on it. The count would
  // still be 1; the printed name tells them apart.
  writeLog(several / "notes.txt", "not a log\n", 0);

  bool ok = true;
  say("A log folder with three logs (Wednesday's the newest) and a text file that is no log:");
  // The call stands before `&& ok` so that it runs even when an earlier run failed.
  ok = runOnce(options, several, 1, say) && ok;
  say("An empty log folder:");
  ok = runOnce(options, none, 0, say) && ok;
  say("A log folder that does not exist:");
  // This folder is never created; the program is expected to answer with an empty list, not an
  // error.
  ok = runOnce(options, temporary.path() / "missing", 0, say) && ok;
  return ok ? 0 : 1;
}

}  // namespace kr::diagnostics
