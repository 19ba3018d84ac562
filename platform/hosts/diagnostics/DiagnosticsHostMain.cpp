// kr-diagnostics: plays the diagnostics service with the biometric-log attachment provider and
// prints what came back (see DiagnosticsHost.h).
#include <cstdio>
#include <optional>
#include <string>

#include "base/CommandLine.h"
#include "base/PrintableText.h"
#include "hosts/diagnostics/DiagnosticsHost.h"
#include "hosts/plugins/HostProgram.h"

namespace {

constexpr const char* kHelp =
    "usage: kr-diagnostics [--logs FOLDER] [--staging TREE]\n"
    "Starts the staged biometric-log attachment provider and asks it for its fixed attachments\n"
    "and for the attachments of a request: with --logs, once, with FOLDER as the sensor's log\n"
    "folder (missing or not); otherwise once each with a folder of several logs, an empty one and\n"
    "a missing one.\n";

}  // namespace

int main(int argc, char** argv) {
  kr::diagnostics::HostOptions options;
  options.staging = kr::hosts::stagingRootOfProgram(argv[0]);
  const kr::CommandLineOption known[] = {
      {"--logs", "FOLDER",
       [&](std::string_view value) {
         options.logFolder = std::filesystem::path(value);
         return kr::OptionAccepted;
       }},
      {"--staging", "TREE", kr::takeExistingFolder("--staging", options.staging)},
  };
  if (std::optional<int> exitStatus = kr::readCommandLine(argc, argv, known, kHelp)) return *exitStatus;
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  return kr::diagnostics::runDiagnosticsHost(
      options, [](std::string_view line) { std::printf("%s\n", kr::printable(line).c_str()); });
}
