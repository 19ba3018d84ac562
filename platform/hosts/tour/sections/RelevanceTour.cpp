// The relevance service's data sources: the service loads the Pertiva bundles from the staging
// tree and asks each which data-source class it offers, and each class which app it serves.
#include <string>
#include <vector>

#include "hosts/relevance/RelevanceHost.h"
#include "hosts/tour/TourSection.h"

namespace {

void relevanceTour(kr::tour::Context& tour) {
  std::filesystem::path folder = kr::hosts::pluginsFolder(tour.staging(), kr::relevance::kHostName);
  tour.say("The relevance service loads the data-source bundles in " + folder.string() + ".");
  kr::hosts::PluginHost plugins(kr::relevance::configurationRequirement());
  plugins.loadBundles(folder);
  // A refused bundle fails the tour without ending this function, so the bundles that did load are
  // still asked below.
  for (const auto& refused : plugins.refusedBundles()) tour.fail("a staged bundle was refused: " + refused.reason);
  // This is a lower bound: one loaded bundle fails the section, while three would pass.
  if (plugins.loadedPlugins().size() < 2) tour.fail("expected the podcasts and the music bundles");
  tour.say("Each bundle offers one class, its sample data source, under one key, and nothing under any other");
  tour.say("key, however close; the class then says, by itself, which app it serves and from which version on:");
  for (const kr::hosts::LoadedPlugin& plugin : plugins.loadedPlugins()) {
    tour.say(std::string("From ") + plugin.bundle->path() + ":");
    // The answer is either lines of text or a failure. A failure is reported for this class alone,
    // and the loop goes on with the next plug-in.
    kr::Result<std::vector<std::string>> asked = kr::relevance::askConfiguration(plugin.principalClass);
    if (!asked) {
      tour.fail(asked.error().message());
      continue;
    }
    const std::vector<std::string>& lines = *asked;
    for (const std::string& line : lines) tour.say("  " + line);
    // The size is tested first because lines[1] may be read only when a second line exists. An
    // answer of one line therefore fails here without that read, and so does a second line that
    // lacks the served-app text.
    if (lines.size() < 2 || lines[1].find("which serves com.quorvane.") == std::string::npos)
      tour.fail(std::string(plugin.principalClass->name()) + " offered no sample data source for its app");
  }
}

}  // namespace

KR_TOUR_SECTION(16, "Relevance service: the podcasts and music data sources", relevanceTour);
