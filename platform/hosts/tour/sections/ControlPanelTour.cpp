// The control panel's camera tile: the panel loads LensTile from the staging tree, makes the
// tile with a system agent and plays touches on it, following what each one did in order.
#include <string>
#include <vector>

#include "hosts/controlpanel/ControlPanelHost.h"
#include "hosts/tour/TourSection.h"

namespace {

// Loads the tile bundles and plays the same interactions on every plug-in that was accepted,
// judging the result from the order of the lines that come back. A refused bundle counts as a
// failure but does not keep the accepted ones from being played.
void controlPanelTour(kr::tour::Context& tour) {
  std::filesystem::path folder = kr::hosts::pluginsFolder(tour.staging(), kr::controlpanel::kHostName);
  tour.say("The control panel loads the tile bundles in " + folder.string() + ".");
  kr::hosts::PluginHost plugins(kr::controlpanel::tileRequirement(), kr::controlpanel::tileChecks());
  plugins.loadBundles(folder);
  for (const auto& refused : plugins.refusedBundles()) tour.fail("a staged bundle was refused: " + refused.reason);
  if (plugins.loadedPlugins().empty()) {
    tour.fail("no bundle offers a tile");
    return;
  }
  for (const kr::hosts::LoadedPlugin& plugin : plugins.loadedPlugins()) {
    tour.say(std::string("It loaded ") + plugin.bundle->path() + ": its tile is " + plugin.principalClass->name() + ".");
    tour.say("The camera tile gets the camera ready as soon as a finger lands on it, before the tap that opens");
    tour.say("the camera app. Each step writes a kernel trace point first; here they are decoded (they are also");
    tour.say("USDT probes that perf or bpftrace can watch), with the camera pre-warms and the apps opened:");
    kr::Result<std::vector<std::string>> played = kr::controlpanel::playInteractions(plugin.principalClass);
    if (!played) {
      tour.fail(played.error().message());
      // A tile whose interactions could not be played has no lines to judge, so the loop moves on
      // to the next plug-in.
      continue;
    }
    const std::vector<std::string>& lines = *played;
    for (const std::string& line : lines) tour.say("  " + line);
    // The two lines must be neighbours and in this order: a trace at index 4 counts only with the
    // pre-warm at index 5. Writing the bound as i + 1 < size() also keeps an empty list from
    // wrapping round, as size() - 1 would.
    bool prewarmAfterTrace = false;
    for (size_t i = 0; i + 1 < lines.size(); ++i)
      if (lines[i].find("trace point 0x2B900024") != std::string::npos &&
          lines[i + 1].find("camera pre-warm requested") != std::string::npos)
        prewarmAfterTrace = true;
    if (!prewarmAfterTrace) tour.fail("the beginning of an interaction did not trace and then pre-warm the camera");
  }
}

}  // namespace

KR_TOUR_SECTION(14, "Control panel: the camera tile", controlPanelTour);
