// kr-document-view-host: starts the staged PDF view service extension, asks it for the
// descriptions of its two interfaces, checks three messages against the extension interface and
// prints what happened.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/CommandLine.h"
#include "base/PrintableText.h"
#include "extensions/ExtensionHost.h"
#include "hosts/plugins/HostProgram.h"
#include "hosts/documentview/DocumentViewHost.h"

namespace {

constexpr const char* kHelp =
    "usage: kr-document-view-host [--staging FOLDER] [PROGRAM]\n"
    "Drives the document-view extension PROGRAM (PageViewService when not given) from the staging\n"
    "tree's extensions/ folder, or PROGRAM itself when it is a path. It asks for the descriptions of\n"
    "the two interfaces twice each, prints them, and checks three messages against the extension\n"
    "interface as the connection would.\n";

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path staging = kr::hosts::stagingRootOfProgram(argv[0]);
  const kr::CommandLineOption options[] = {{"--staging", "FOLDER", kr::takeExistingFolder("--staging", staging)}};
  std::vector<std::string> operands;
  if (std::optional<int> exitStatus = kr::readCommandLine(argc, argv, options, kHelp, &operands)) return *exitStatus;
  if (operands.size() > 1) {
    std::fprintf(stderr, "kr-document-view-host: one program at most, not %zu\nusage: kr-document-view-host [--staging FOLDER] [PROGRAM]\n",
                 operands.size());
    return 2;
  }
  std::string name = operands.empty() ? "PageViewService" : operands[0];
  std::filesystem::path program = name.find('/') == std::string::npos
                                      ? kr::ExtensionHost::programInStaging(staging, name)
                                      : std::filesystem::path(name);
  kr::documentview::Report report = kr::documentview::driveDocumentViewProgram(program, std::chrono::seconds(20));
  for (const std::string& line : report.lines) std::printf("%s\n", kr::printable(line).c_str());
  for (const std::string& failure : report.failures)
    std::fprintf(stderr, "kr-document-view-host: %s\n", kr::printable(failure).c_str());
  return report.failures.empty() ? 0 : 1;
}
