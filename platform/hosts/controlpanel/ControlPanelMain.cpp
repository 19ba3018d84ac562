// kr-control-panel: loads the control panel's tile plug-ins and plays touches on each tile,
// printing the trace points, camera pre-warms and apps opened, in the order they happened.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "base/PrintableText.h"
#include "hosts/controlpanel/ControlPanelHost.h"
#include "hosts/plugins/HostProgram.h"
#include "runtime/Autorelease.h"

int main(int argc, char** argv) {
  std::filesystem::path plugins =
      kr::hosts::pluginsFolder(kr::hosts::stagingRootOfProgram(argv[0]), kr::controlpanel::kHostName);
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--plugins") == 0 && i + 1 < argc) {
      plugins = argv[++i];
    } else {
      bool help = std::strcmp(argv[i], "--help") == 0;
      std::fprintf(help ? stdout : stderr,
                   "usage: %s [--plugins FOLDER]\n"
                   "Loads the control panel's tiles (by default the staging tree's plugins/control-panel), makes\n"
                   "each with a system agent that writes down the apps it opens, plays a beginning of a touch, a\n"
                   "tap, a tap without a beginning and two beginnings in a row, and prints the trace points, camera\n"
                   "pre-warms and apps opened in the order they happened. The trace points are also USDT probes\n"
                   "(kestrel:trace_point in libKRSystem.so) that perf or bpftrace can watch.\n",
                   argv[0]);
      return help ? 0 : 2;
    }
  }
  kr::AutoreleaseScope scope;
  kr::hosts::PluginHost host(kr::controlpanel::tileRequirement(), kr::controlpanel::tileChecks());
  host.loadBundles(plugins);
  kr::hosts::printLoadReport(host, stdout);
  int status = host.loadedPlugins().empty() ? 1 : 0;
  for (const kr::hosts::LoadedPlugin& plugin : host.loadedPlugins()) {
    kr::Result<std::vector<std::string>> lines = kr::controlpanel::playInteractions(plugin.principalClass);
    if (!lines) {
      std::printf("  Could not play: %s\n", kr::printable(lines.error().message()).c_str());
      status = 1;
      continue;
    }
    for (const std::string& line : *lines) std::printf("  %s\n", kr::printable(line).c_str());
  }
  return status;
}
