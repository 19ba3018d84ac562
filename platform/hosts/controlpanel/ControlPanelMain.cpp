// kr-control-panel: loads the control panel's tile plug-ins and plays touches on each tile,
// printing the trace points, camera pre-warms and apps opened, in the order they happened.
#include <filesystem>
#include <optional>

#include "hosts/controlpanel/ControlPanelHost.h"
#include "hosts/plugins/HostProgram.h"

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
  std::filesystem::path plugins;
  if (std::optional<int> exitStatus =
          kr::hosts::readPluginsFolder(argc, argv, kHelp, kr::controlpanel::kHostName, plugins))
    return *exitStatus;
  return kr::hosts::useEachPlugin(
      plugins, kr::controlpanel::tileRequirement(), kr::controlpanel::tileChecks(), "Could not play",
      [](const kr::hosts::LoadedPlugin& plugin) { return kr::controlpanel::playInteractions(plugin.principalClass); });
}
