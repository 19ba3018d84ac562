// kr-messages-host: loads the messaging app's camera-filter picker plug-ins and plays a series of
// presentation-style transitions on each one's controller, printing what its delegate saw.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "base/CommandLine.h"
#include "base/PrintableText.h"
#include "hosts/messages/MessagesHost.h"
#include "hosts/plugins/HostProgram.h"
#include "runtime/Autorelease.h"

namespace {

constexpr const char* kHelp =
    "usage: kr-messages-host [--plugins FOLDER]\n"
    "Loads the messaging app's plug-ins (by default the staging tree's plugins/messages), makes each one's\n"
    "controller with a presentation delegate, moves it through presentation styles and prints what the\n"
    "delegate read each time it was told.\n";

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path plugins =
      kr::hosts::pluginsFolder(kr::hosts::stagingRootOfProgram(argv[0]), kr::messages::kHostName);
  const kr::CommandLineOption options[] = {
      {"--plugins", "FOLDER", kr::takeExistingFolder("--plugins", plugins)},
  };
  if (std::optional<int> exitStatus = kr::readCommandLine(argc, argv, options, kHelp)) return *exitStatus;
  kr::AutoreleaseScope scope;
  kr::hosts::PluginHost host(kr::messages::pickerHostRequirement());
  host.loadBundles(plugins);
  kr::hosts::printLoadReport(host, stdout);
  int status = host.loadedPlugins().empty() ? 1 : 0;
  if (status) std::printf("No bundle in %s was loaded\n", kr::printable(plugins.string()).c_str());
  for (const kr::hosts::LoadedPlugin& plugin : host.loadedPlugins()) {
    for (const std::string& line : kr::messages::describeProperties(plugin.principalClass))
      std::printf("  property %s\n", kr::printable(line).c_str());
    kr::Result<std::vector<std::string>> lines =
        kr::messages::playTransitions(plugin.principalClass, kr::messages::sampleSteps());
    if (!lines) {
      std::printf("  Could not play: %s\n", kr::printable(lines.error().message()).c_str());
      status = 1;
      continue;
    }
    for (const std::string& line : *lines) std::printf("  %s\n", kr::printable(line).c_str());
  }
  return status;
}
