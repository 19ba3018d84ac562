// kr-document-view-host: starts the staged PDF view service extension, asks it for the
// descriptions of its two interfaces, checks three messages against the extension interface and
// prints what happened.
#include <chrono>
#include <filesystem>

#include "hosts/documentview/DocumentViewHost.h"
#include "hosts/plugins/StagedProgram.h"

namespace {

constexpr const char* kHelp =
    "usage: kr-document-view-host [--staging FOLDER] [PROGRAM]\n"
    "Drives the document-view extension PROGRAM (PageViewService when not given) from the staging\n"
    "tree's extensions/ folder, or PROGRAM itself when it is a path. It asks for the descriptions of\n"
    "the two interfaces twice each, prints them, and checks three messages against the extension\n"
    "interface as the connection would.\n";

}  // namespace

int main(int argc, char** argv) {
  return kr::hosts::runStagedProgramHost(
      argc, argv, {"kr-document-view-host", kHelp, "PageViewService"}, [](const std::filesystem::path& program) {
        return kr::hosts::ProgramReport(kr::documentview::driveDocumentViewProgram(program, std::chrono::seconds(20)));
      });
}
