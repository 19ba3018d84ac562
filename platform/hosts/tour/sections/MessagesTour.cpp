// The messaging app's camera-filter picker: the app loads GlintoraFilters from the staging tree,
// makes its controller with a presentation delegate and moves it through presentation styles.
#include <string>
#include <vector>

#include "hosts/messages/MessagesHost.h"
#include "hosts/tour/TourSection.h"

namespace {

// Plays presentation transitions on each accepted picker controller and looks for the proof in the
// lines that come back. messagesTour loads the bundles, tells what the class says of its
// properties, plays the sample steps and passes the result to contains, which is satisfied by a
// piece anywhere in any line. The pieces are exact wording from the messages host, so a change of
// wording there fails this section too.
bool contains(const std::vector<std::string>& lines, const std::string& piece) {
  for (const std::string& line : lines)
    if (line.find(piece) != std::string::npos) return true;
  return false;
}

void messagesTour(kr::tour::Context& tour) {
  std::filesystem::path folder = kr::hosts::pluginsFolder(tour.staging(), kr::messages::kHostName);
  tour.say("The messaging app loads the plug-in bundles in " + folder.string() + ".");
  kr::hosts::PluginHost plugins(kr::messages::pickerHostRequirement());
  plugins.loadBundles(folder);
  for (const auto& refused : plugins.refusedBundles()) tour.fail("a staged bundle was refused: " + refused.reason);
  // Refusals have been reported by now, so an empty list adds a failure of its own: there is
  // nothing to play.
  if (plugins.loadedPlugins().empty()) {
    tour.fail("no bundle offers a camera-filter picker controller");
    return;
  }
  for (const kr::hosts::LoadedPlugin& plugin : plugins.loadedPlugins()) {
    tour.say(std::string("It loaded ") + plugin.bundle->path() + ": its controller " + plugin.principalClass->name() +
             " hosts the camera-filter picker. The class says of its properties:");
    for (const std::string& line : kr::messages::describeProperties(plugin.principalClass)) tour.say("  " + line);
    tour.say("The picker lays itself out for the style that the controller reports: 1 while the controller is");
    tour.say("expanded, 0 in every other style. At each transition the picker's delegate is told; ours reads the");
    tour.say("reported style right then. It is held weakly, so once the app lets go of it no one is told:");
    kr::Result<std::vector<std::string>> played =
        kr::messages::playTransitions(plugin.principalClass, kr::messages::sampleSteps());
    if (!played) {
      tour.fail(played.error().message());
      // Without played steps there are no lines to search, so the checks below are skipped for
      // this controller and the next one gets its turn.
      continue;
    }
    const std::vector<std::string>& lines = *played;
    for (const std::string& line : lines) tour.say("  " + line);
    // Three things must all show: style 1 is reported as 1, style 2 is reported as 0, and at least
    // one step ran with no delegate left to tell. The last one demonstrates the weak hold.
    if (!contains(lines, "To style 1 (expanded): the delegate was told and read layoutPresentationStyle 1") ||
        !contains(lines, "To style 2 (transcript): the delegate was told and read layoutPresentationStyle 0") ||
        !contains(lines, "no delegate was told"))
      tour.fail("the controller did not report its style to its delegate as expected");
  }
}

}  // namespace

KR_TOUR_SECTION(12, "Messaging app: the camera-filter picker controller", messagesTour);
