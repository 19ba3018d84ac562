// kr-relevance-host: loads the relevance service's data-source bundles and asks each one's
// configuration for its data-source classes, and each class for its app and system version.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "base/PrintableText.h"
#include "hosts/plugins/HostProgram.h"
#include "hosts/relevance/RelevanceHost.h"
#include "runtime/Autorelease.h"

int main(int argc, char** argv) {
  std::filesystem::path plugins =
      kr::hosts::pluginsFolder(kr::hosts::stagingRootOfProgram(argv[0]), kr::relevance::kHostName);
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--plugins") == 0 && i + 1 < argc) {
      plugins = argv[++i];
    } else {
      bool help = std::strcmp(argv[i], "--help") == 0;
      std::fprintf(help ? stdout : stderr,
                   "usage: %s [--plugins FOLDER]\n"
                   "Loads the relevance service's data-source bundles (by default the staging tree's\n"
                   "plugins/relevance), asks each bundle's configuration for its data-source class under the\n"
                   "sample key and a few others, and asks each class it gets for its app and minimum system version.\n",
                   argv[0]);
      return help ? 0 : 2;
    }
  }
  kr::AutoreleaseScope scope;
  kr::hosts::PluginHost host(kr::relevance::configurationRequirement());
  host.loadBundles(plugins);
  kr::hosts::printLoadReport(host, stdout);
  int status = host.loadedPlugins().empty() ? 1 : 0;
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
