// kr-intents: starts a staged intents extension program, hands it one intent of each kind the
// system routes and a few it does not, has each handler it names handle its intent, and prints
// what happened.
#include <chrono>
#include <filesystem>

#include "hosts/intents/IntentsHost.h"
#include "hosts/plugins/StagedProgram.h"

namespace {

constexpr const char* kHelp =
    "usage: kr-intents [--staging FOLDER] [PROGRAM]\n"
    "Drives the intents extension PROGRAM (HorolanIntents when not given; RoutineIntents is the\n"
    "other) from the staging tree's extensions/ folder, or PROGRAM itself when it is a path. It sends\n"
    "one intent of each kind the system routes and a few it does not, has each handler it gets\n"
    "handle its intent, and prints the handler and its response.\n";

}  // namespace

int main(int argc, char** argv) {
  return kr::hosts::runStagedProgramHost(
      argc, argv, {"kr-intents", kHelp, "HorolanIntents"}, [](const std::filesystem::path& program) {
        return kr::hosts::ProgramReport(kr::intents::driveIntentsProgram(program, std::chrono::seconds(20)));
      });
}
