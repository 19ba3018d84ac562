/*
 * Wraps the driving of one extension program in a command-line tool. runStagedProgramHost settles
 * which program is meant, hands its path to the caller's `drive` and prints the report that comes
 * back. startProgram and closeProgram are steps for use inside `drive`: both write to the same
 * report, and closeProgram needs the host that startProgram answered, so it must not be called
 * after a null.
 */
#include "hosts/plugins/StagedProgram.h"

#include <cstdio>
#include <optional>
#include <utility>

#include "base/CommandLine.h"
#include "base/PrintableText.h"
#include "hosts/plugins/HostProgram.h"

namespace kr::hosts {

// The object test comes first because value() throws on anything else. A missing key yields a null
// default, which is no string, so value[key] is reached only for a key that exists.
std::string textOf(const nlohmann::json& value, const char* key) {
  return value.is_object() && value.value(key, nlohmann::json()).is_string() ? value[key].get<std::string>() : "?";
}

std::unique_ptr<ExtensionHost> startProgram(const std::filesystem::path& program, std::chrono::milliseconds timeout,
                                            ProgramReport& report) {
  ExtensionHost::Options options;
  options.timeout = timeout;
  Result<std::unique_ptr<ExtensionHost>> started = ExtensionHost::start(program, options);
  if (!started) {
    report.failures.push_back(started.error().message());
    return nullptr;
  }
  std::unique_ptr<ExtensionHost> host = std::move(*started);
  ExtensionAnswer info = host->call("$info");
  // When "$info" does not succeed, the report gets neither a line nor a failure, and the caller
  // still receives the running host.
  if (info.succeeded()) {
    report.lines.push_back("Started " + program.filename().string() + ": its principal class " +
                           textOf(info.result, "principalClass") + " serves the extension point \"" +
                           textOf(info.result, "extensionPoint") + "\".");
  }
  return host;
}

void closeProgram(ExtensionHost& host, ProgramReport& report) {
  report.exitStatus = host.close();
  if (report.exitStatus != 0)
    report.failures.push_back("the program ended with status " + std::to_string(report.exitStatus));
}

int runStagedProgramHost(int argc, char** argv, const StagedProgramHost& host,
                         const std::function<ProgramReport(const std::filesystem::path&)>& drive) {
  // Set before the options are read, so it stands when --staging is left out.
  std::filesystem::path staging = stagingRootOfProgram(argv[0]);
  const CommandLineOption options[] = {{"--staging", "FOLDER", takeExistingFolder("--staging", staging)}};
  std::vector<std::string> operands;
  if (std::optional<int> exitStatus = readCommandLine(argc, argv, options, host.help, &operands)) return *exitStatus;
  const std::string name(host.name);
  if (operands.size() > 1) {
    std::fprintf(stderr, "%s: one program at most, not %zu\nusage: %s [--staging FOLDER] [PROGRAM]\n", name.c_str(),
                 operands.size(), name.c_str());
    return 2;
  }
  std::string program = operands.empty() ? std::string(host.defaultProgram) : operands[0];
  // "HorolanIntents" is looked up in the staging tree, while "./HorolanIntents" holds a slash and
  // is used as a path.
  ProgramReport report =
      drive(program.find('/') == std::string::npos ? ExtensionHost::programInStaging(staging, program)
                                                   : std::filesystem::path(program));
  for (const std::string& line : report.lines) std::printf("%s\n", printable(line).c_str());
  for (const std::string& failure : report.failures)
    std::fprintf(stderr, "%s: %s\n", name.c_str(), printable(failure).c_str());
  // The failures alone decide the answer; a nonzero program status counts because closeProgram
  // turns it into a failure.
  return report.failures.empty() ? 0 : 1;
}

}  // namespace kr::hosts
