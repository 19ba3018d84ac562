// kr-control-panel: loads the control panel's tile plug-ins and plays touches on each tile,
// printing the trace points, camera pre-warms and apps opened, in the order they happened.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "base/CommandLine.h"
#include "base/PrintableText.h"
#include "hosts/controlpanel/ControlPanelHost.h"
#include "hosts/plugins/HostProgram.h"
#include "runtime/Autorelease.h"

namespace {

constexpr const char* kHelp =
    "usage: kr-control-panel [--plugins FOLDER]\n"
    "Loads the control panel's tiles (by default the staging tree's plugins/control-panel), makes each with\n"
    "a system agent that writes down the apps it opens, plays a beginning of a touch, a tap, a tap without a\n"
    "beginning and two beginnings in a row, and prints the trace points, camera pre-warms and apps opened in\n"
    "the order they happened. The trace points are also USDT probes (kestrel:trace_point in libKRSystem.so)\n"
    "that perf or bpftrace can watch.\n";

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path plugins =
      kr::hosts::pluginsFolder(kr::hosts::stagingRootOfProgram(argv[0]), kr::controlpanel::kHostName);
  const kr::CommandLineOption options[] = {
      {"--plugins", "FOLDER", kr::takeExistingFolder("--plugins", plugins)},
  };
  if (std::optional<int> exitStatus = kr::readCommandLine(argc, argv, options, kHelp)) return *exitStatus;
  kr::AutoreleaseScope scope;
  kr::hosts::PluginHost host(kr::controlpanel::tileRequirement(), kr::controlpanel::tileChecks());
  host.loadBundles(plugins);
  kr::hosts::printLoadReport(host, stdout);
  int status = host.loadedPlugins().empty() ? 1 : 0;
  if (status) std::printf("No bundle in %s was loaded\n", kr::printable(plugins.string()).c_str());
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
