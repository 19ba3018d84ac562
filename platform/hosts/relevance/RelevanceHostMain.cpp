// kr-relevance-host: loads the relevance service's data-source bundles and asks each one's
// configuration for its data-source classes, and each class for its app and system version.
#include <filesystem>
#include <optional>

#include "hosts/plugins/HostProgram.h"
#include "hosts/relevance/RelevanceHost.h"

namespace {

constexpr const char* kHelp =
    "usage: kr-relevance-host [--plugins FOLDER]\n"
    "Loads the relevance service's data-source bundles (by default the staging tree's plugins/relevance),\n"
    "asks each bundle's configuration for its data-source class under the sample key and a few others, and\n"
    "asks each class it gets for its app and minimum system version.\n";

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path plugins;
  if (std::optional<int> exitStatus =
          kr::hosts::readPluginsFolder(argc, argv, kHelp, kr::relevance::kHostName, plugins))
    return *exitStatus;
  return kr::hosts::useEachPlugin(
      plugins, kr::relevance::configurationRequirement(), {}, "Could not ask",
      [](const kr::hosts::LoadedPlugin& plugin) { return kr::relevance::askConfiguration(plugin.principalClass); });
}
