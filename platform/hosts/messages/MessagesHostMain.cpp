// kr-messages-host: loads the messaging app's camera-filter picker plug-ins and plays a series of
// presentation-style transitions on each one's controller, printing what its delegate saw.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "base/PrintableText.h"
#include "hosts/messages/MessagesHost.h"
#include "hosts/plugins/HostProgram.h"

namespace {

constexpr const char* kHelp =
    "usage: kr-messages-host [--plugins FOLDER]\n"
    "Loads the messaging app's plug-ins (by default the staging tree's plugins/messages), makes each one's\n"
    "controller with a presentation delegate, moves it through presentation styles and prints what the\n"
    "delegate read each time it was told.\n";

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path plugins;
  if (std::optional<int> exitStatus = kr::hosts::readPluginsFolder(argc, argv, kHelp, kr::messages::kHostName, plugins))
    return *exitStatus;
  return kr::hosts::useEachPlugin(
      plugins, kr::messages::pickerHostRequirement(), {}, "Could not play", [](const kr::hosts::LoadedPlugin& plugin) {
        // The properties are printed even when the transitions cannot be played.
        for (const std::string& line : kr::messages::describeProperties(plugin.principalClass))
          std::printf("  property %s\n", kr::printable(line).c_str());
        return kr::messages::playTransitions(plugin.principalClass, kr::messages::sampleSteps());
      });
}
