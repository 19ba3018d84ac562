// kr-messages-host: loads the messaging app's camera-filter picker plug-ins and plays a series of
// presentation-style transitions on each one's controller, printing what its delegate saw.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "base/PrintableText.h"
#include "hosts/messages/MessagesHost.h"
#include "hosts/plugins/HostProgram.h"
#include "runtime/Autorelease.h"

int main(int argc, char** argv) {
  std::filesystem::path plugins =
      kr::hosts::pluginsFolder(kr::hosts::stagingRootOfProgram(argv[0]), kr::messages::kHostName);
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--plugins") == 0 && i + 1 < argc) {
      plugins = argv[++i];
    } else {
      bool help = std::strcmp(argv[i], "--help") == 0;
      std::fprintf(help ? stdout : stderr,
                   "usage: %s [--plugins FOLDER]\n"
                   "Loads the messaging app's plug-ins (by default the staging tree's plugins/messages), makes\n"
                   "each one's controller with a presentation delegate, moves it through presentation styles and\n"
                   "prints what the delegate read each time it was told.\n",
                   argv[0]);
      return help ? 0 : 2;
    }
  }
  kr::AutoreleaseScope scope;
  kr::hosts::PluginHost host(kr::messages::pickerHostRequirement());
  host.loadBundles(plugins);
  kr::hosts::printLoadReport(host, stdout);
  int status = host.loadedPlugins().empty() ? 1 : 0;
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
