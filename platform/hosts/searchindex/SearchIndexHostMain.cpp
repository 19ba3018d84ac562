// kr-search-index: plays the on-device search index with the pass re-index extension and prints
// what happened (see SearchIndexHost.h).
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "base/PrintableText.h"
#include "hosts/plugins/HostProgram.h"
#include "hosts/searchindex/SearchIndexHost.h"

namespace {

void printUsage(const char* program) {
  std::fprintf(stderr,
               "usage: %s [--query WORDS]... [--passes FOLDER] [--index FILE] [--staging TREE]\n"
               "Starts the staged pass re-index extension, has it re-index every pass and then a few by\n"
               "identifier, and searches the index it wrote: for each --query (every word must match),\n"
               "or a few sample searches. The pass folder defaults to the staging tree's data/passes; the\n"
               "index, to a new file that is removed at the end.\n",
               program);
}

}  // namespace

int main(int argc, char** argv) {
  kr::searchindex::HostOptions options;
  options.staging = kr::hosts::stagingRootOfProgram(argv[0]);
  for (int i = 1; i < argc; ++i) {
    std::string option = argv[i];
    bool hasValue = i + 1 < argc;
    if (option == "--query" && hasValue) {
      options.queries.push_back(argv[++i]);
    } else if (option == "--passes" && hasValue) {
      options.passes = argv[++i];
    } else if (option == "--index" && hasValue) {
      options.index = argv[++i];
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
  return kr::searchindex::runSearchIndexHost(options, [](std::string_view line) {
    std::printf("%s\n", kr::printable(line).c_str());
  });
}
