// kr-intents: starts a staged intents extension program, hands it one intent of each kind the
// system routes and a few it does not, has each handler it names handle its intent, and prints
// what happened.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/CommandLine.h"
#include "base/PrintableText.h"
#include "extensions/ExtensionHost.h"
#include "hosts/plugins/HostProgram.h"
#include "hosts/intents/IntentsHost.h"

namespace {

constexpr const char* kHelp =
    "usage: kr-intents [--staging FOLDER] [PROGRAM]\n"
    "Drives the intents extension PROGRAM (HorolanIntents when not given; RoutineIntents is the\n"
    "other) from the staging tree's extensions/ folder, or PROGRAM itself when it is a path. It sends\n"
    "one intent of each kind the system routes and a few it does not, has each handler it gets\n"
    "handle its intent, and prints the handler and its response.\n";

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path staging = kr::hosts::stagingRootOfProgram(argv[0]);
  const kr::CommandLineOption options[] = {{"--staging", "FOLDER", kr::takeExistingFolder("--staging", staging)}};
  std::vector<std::string> operands;
  if (std::optional<int> exitStatus = kr::readCommandLine(argc, argv, options, kHelp, &operands)) return *exitStatus;
  if (operands.size() > 1) {
    std::fprintf(stderr, "kr-intents: one program at most, not %zu\nusage: kr-intents [--staging FOLDER] [PROGRAM]\n",
                 operands.size());
    return 2;
  }
  std::string name = operands.empty() ? "HorolanIntents" : operands[0];
  std::filesystem::path program = name.find('/') == std::string::npos
                                      ? kr::ExtensionHost::programInStaging(staging, name)
                                      : std::filesystem::path(name);
  kr::intents::Report report = kr::intents::driveIntentsProgram(program, std::chrono::seconds(20));
  for (const std::string& line : report.lines) std::printf("%s\n", kr::printable(line).c_str());
  for (const std::string& failure : report.failures)
    std::fprintf(stderr, "kr-intents: %s\n", kr::printable(failure).c_str());
  return report.failures.empty() ? 0 : 1;
}
