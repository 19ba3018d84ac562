// kr-relevance-host: loads the relevance service's data-source bundles and asks each one's
// configuration for its data-source classes, and each class for its app and system version.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "base/CommandLine.h"
#include "base/PrintableText.h"
#include "hosts/plugins/HostProgram.h"
#include "hosts/relevance/RelevanceHost.h"
#include "runtime/Autorelease.h"

namespace {

constexpr const char* kHelp =
    "usage: kr-relevance-host [--plugins FOLDER]\n"
    "Loads the relevance service's data-source bundles (by default the staging tree's plugins/relevance),\n"
    "asks each bundle's configuration for its data-source class under the sample key and a few others, and\n"
    "asks each class it gets for its app and minimum system version.\n";

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path plugins =
      kr::hosts::pluginsFolder(kr::hosts::stagingRootOfProgram(argv[0]), kr::relevance::kHostName);
  const kr::CommandLineOption options[] = {
      {"--plugins", "FOLDER", kr::takeExistingFolder("--plugins", plugins)},
  };
  if (std::optional<int> exitStatus = kr::readCommandLine(argc, argv, options, kHelp)) return *exitStatus;
  kr::AutoreleaseScope scope;
  kr::hosts::PluginHost host(kr::relevance::configurationRequirement());
  host.loadBundles(plugins);
  kr::hosts::printLoadReport(host, stdout);
  int status = host.loadedPlugins().empty() ? 1 : 0;
  if (status) std::printf("No bundle in %s was loaded\n", kr::printable(plugins.string()).c_str());
  for (const kr::hosts::LoadedPlugin& plugin : host.loadedPlugins()) {
    kr::Result<std::vector<std::string>> lines = kr::relevance::askConfiguration(plugin.principalClass);
    if (!lines) {
      std::printf("  Could not ask: %s\n", kr::printable(lines.error().message()).c_str());
      status = 1;
      continue;
    }
    for (const std::string& line : *lines) std::printf("  %s\n", kr::printable(line).c_str());
  }
  return status;
}
