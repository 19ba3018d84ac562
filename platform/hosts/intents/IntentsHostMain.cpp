// kr-intents: starts a staged intents extension program, hands it one intent of each kind the
// system routes and a few it does not, has each handler it names handle its intent, and prints
// what happened.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "extensions/ExtensionHost.h"
#include "hosts/intents/IntentsHost.h"

namespace {

void printUsage(const char* program) {
  std::fprintf(stderr,
               "usage: %s [--staging FOLDER] [PROGRAM]\n"
               "Drives the intents extension PROGRAM (HorolanIntents when not given; RoutineIntents is the\n"
               "other) from the staging tree's extensions/ folder, or PROGRAM itself when it is a path.\n",
               program);
}

// <build>/bin/kr-intents finds <build>/staging; an installed one finds the prefix itself.
std::filesystem::path defaultStaging(const char* argv0) {
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) self = std::filesystem::absolute(argv0);
  std::filesystem::path prefix = self.parent_path().parent_path();
  if (std::filesystem::is_directory(prefix / "staging")) return prefix / "staging";
  return prefix;
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path staging = defaultStaging(argv[0]);
  std::string name = "HorolanIntents";
  bool named = false;
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    if (argument == "--staging" && i + 1 < argc) {
      staging = argv[++i];
    } else if (argument == "--help" || argument == "-h") {
      printUsage(argv[0]);
      return 0;
    } else if (!argument.empty() && argument[0] != '-' && !named) {
      name = argument;
      named = true;
    } else {
      printUsage(argv[0]);
      return 64;
    }
  }
  std::filesystem::path program = name.find('/') == std::string::npos
                                      ? kr::ExtensionHost::programInStaging(staging, name)
                                      : std::filesystem::path(name);
  kr::intents::Report report = kr::intents::driveIntentsProgram(program, std::chrono::seconds(20));
  for (const std::string& line : report.lines) std::printf("%s\n", line.c_str());
  for (const std::string& failure : report.failures) std::fprintf(stderr, "%s: %s\n", argv[0], failure.c_str());
  return report.failures.empty() ? 0 : 1;
}
