// kr-search-index: plays the on-device search index with the pass re-index extension and prints
// what happened (see SearchIndexHost.h).
#include <cstdio>
#include <optional>
#include <string>

#include "base/CommandLine.h"
#include "base/PrintableText.h"
#include "hosts/plugins/HostProgram.h"
#include "hosts/searchindex/SearchIndexHost.h"

namespace {

constexpr const char* kHelp =
    "usage: kr-search-index [--query WORDS]... [--passes FOLDER] [--index FILE] [--staging TREE]\n"
    "Starts the staged pass re-index extension, has it re-index every pass and then a few by\n"
    "identifier, and searches the index it wrote: for each --query (every word must match, as it\n"
    "stands), or a few sample searches. The pass folder defaults to the staging tree's data/passes;\n"
    "the index, to a new file that is removed at the end.\n";

}  // namespace

int main(int argc, char** argv) {
  kr::searchindex::HostOptions options;
  // A default that stands unless --staging is given. The pass folder, index and queries stay empty
  // when not named, and runSearchIndexHost then picks its own.
  options.staging = kr::hosts::stagingRootOfProgram(argv[0]);
  const kr::CommandLineOption known[] = {
      {"--query", "WORDS",
       [&](std::string_view value) {
         // Each --query adds one search, so two of them give two searches in the order given.
         options.queries.emplace_back(value);
         return kr::OptionAccepted;
       }},
      {"--passes", "FOLDER", kr::takeExistingFolder("--passes", options.passes)},
      {"--index", "FILE",
       [&](std::string_view value) {
         // Taken as it is, without the folder check that the other paths get, so the file need not
         // exist yet.
         options.index = value;
         return kr::OptionAccepted;
       }},
      {"--staging", "TREE", kr::takeExistingFolder("--staging", options.staging)},
  };
  if (std::optional<int> exitStatus = kr::readCommandLine(argc, argv, known, kHelp)) return *exitStatus;
  // Sends each line out as it is finished, even into a pipe. It has to come before the first
  // output to the stream.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  return kr::searchindex::runSearchIndexHost(
      options, [](std::string_view line) { std::printf("%s\n", kr::printable(line).c_str()); });
}
