// kr-document-view-host: starts the staged PDF view service extension, asks it for the
// descriptions of its two interfaces, checks three messages against the extension interface and
// prints what happened.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "base/PrintableText.h"
#include "extensions/ExtensionHost.h"
#include "hosts/plugins/HostProgram.h"
#include "hosts/documentview/DocumentViewHost.h"

namespace {

void printUsage(std::FILE* out, const char* program) {
  std::fprintf(out,
               "usage: %s [--staging FOLDER] [PROGRAM]\n"
               "Drives the document-view extension PROGRAM (PageViewService when not given) from the staging\n"
               "tree's extensions/ folder, or PROGRAM itself when it is a path.\n",
               program);
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path staging = kr::hosts::stagingRootOfProgram(argv[0]);
  std::string name = "PageViewService";
  bool named = false;
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    if (argument == "--staging" && i + 1 < argc) {
      staging = argv[++i];
    } else if (argument == "--help" || argument == "-h") {
      printUsage(stdout, argv[0]);
      return 0;
    } else if (!argument.empty() && argument[0] != '-' && !named) {
      name = argument;
      named = true;
    } else {
      printUsage(stderr, argv[0]);
      return 2;
    }
  }
  std::filesystem::path program = name.find('/') == std::string::npos
                                      ? kr::ExtensionHost::programInStaging(staging, name)
                                      : std::filesystem::path(name);
  kr::documentview::Report report = kr::documentview::driveDocumentViewProgram(program, std::chrono::seconds(20));
  for (const std::string& line : report.lines) std::printf("%s\n", kr::printable(line).c_str());
  for (const std::string& failure : report.failures) std::fprintf(stderr, "%s: %s\n", argv[0], kr::printable(failure).c_str());
  return report.failures.empty() ? 0 : 1;
}
