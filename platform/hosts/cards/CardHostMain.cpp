// kr-card-host: the card host. It loads the card services in its plug-ins folder and, for each,
// makes one service, asks it from several threads at once whether it can satisfy each request,
// with what priority, and for the card, waits for the replies, then archives the service and
// restores it, showing what the restored service holds. It prints what each call did.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/CommandLine.h"
#include "base/PrintableText.h"
#include "hosts/cards/CardHost.h"
#include "hosts/plugins/HostProgram.h"

namespace {
constexpr std::string_view kHelp =
    "usage: kr-card-host [--plugins FOLDER] [QUERY...]\n"
    "Loads the card services of the card host and asks each for a card for every query (by default\n"
    "\"weather in Lyon\", \"Calendar\" and \"stock prices\"), from one thread per query, then archives\n"
    "and restores the service. The plug-ins folder defaults to the staging tree's plugins/card-services.\n";
}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path plugins = kr::hosts::pluginsFolder(kr::hosts::stagingRootOfProgram(argv[0]), kr::cards::kHostName);
  std::vector<std::string> queries;
  const kr::CommandLineOption options[] = {{"--plugins", "FOLDER", kr::takeExistingFolder("--plugins", plugins)}};
  if (std::optional<int> exitStatus = kr::readCommandLine(argc, argv, options, kHelp, &queries)) return *exitStatus;
  if (queries.empty()) queries = kr::cards::defaultQueries();

  kr::cards::CardHostReport report = kr::cards::driveCardServices(plugins, queries);
  for (const std::string& line : report.lines) std::printf("%s\n", kr::printable(line).c_str());
  if (report.driven == 0) {
    std::fprintf(stderr, "kr-card-host: no card service could be driven\n");
    return 1;
  }
  return 0;
}
