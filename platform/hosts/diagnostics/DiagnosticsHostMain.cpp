// kr-diagnostics: plays the diagnostics service with the biometric-log attachment provider and
// prints what came back (see DiagnosticsHost.h).
#include <cstdio>
#include <filesystem>
#include <string>

#include "base/PrintableText.h"
#include "hosts/plugins/HostProgram.h"
#include "hosts/diagnostics/DiagnosticsHost.h"

namespace {

void printUsage(const char* program) {
  std::fprintf(stderr,
               "usage: %s [--logs FOLDER] [--staging TREE]\n"
               "Starts the staged biometric-log attachment provider and asks it for its fixed attachments\n"
               "and for the attachments of a request: with --logs, once, with FOLDER as the sensor's log\n"
               "folder; otherwise once each with a folder of several logs, an empty one and a missing one.\n",
               program);
}

}  // namespace

int main(int argc, char** argv) {
  kr::diagnostics::HostOptions options;
  options.staging = kr::hosts::stagingRootOfProgram(argv[0]);
  for (int i = 1; i < argc; ++i) {
    std::string option = argv[i];
    bool hasValue = i + 1 < argc;
    if (option == "--logs" && hasValue) {
      options.logFolder = argv[++i];
    } else if (option == "--staging" && hasValue) {
      options.staging = argv[++i];
    } else if (option == "--help" || option == "-h") {
      printUsage(argv[0]);
      return 0;
    } else {
      printUsage(argv[0]);
      return 2;
    }
  }
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  return kr::diagnostics::runDiagnosticsHost(options, [](std::string_view line) {
    std::printf("%s\n", kr::printable(line).c_str());
  });
}
