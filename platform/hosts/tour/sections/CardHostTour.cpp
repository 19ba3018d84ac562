// The card host and the suggestion relay: the host loads SuggestionRelay from the staging tree,
// asks the relay for cards from several threads at once, then archives and restores it.
#include <string>

#include "hosts/cards/CardHost.h"
#include "hosts/plugins/PluginHost.h"
#include "hosts/tour/TourSection.h"

namespace {

// Has the card host drive the staged relay through its default queries and an archive round trip,
// then retells the report. Everything has already happened when driveCardServices returns; the
// loop afterwards sorts the lines into plain narration, refusals and the one fact about the
// restored relay that the tour insists on.
void cardHostTour(kr::tour::Context& tour) {
  std::filesystem::path folder = kr::hosts::pluginsFolder(tour.staging(), kr::cards::kHostName);
  tour.say("The card host loads the card services in " + folder.string() + ".");
  tour.say("The suggestion relay answers nothing itself: it hands each call, unchanged, to the platform's");
  tour.say("suggestion card service, which it makes at its first call. The host asks from one thread per");
  tour.say("request, so the relay's first calls race; it still makes exactly one inner service. The card");
  tour.say("service replies later, on a global queue, with a card or an error:");
  kr::cards::CardHostReport report = kr::cards::driveCardServices(folder, kr::cards::defaultQueries());
  bool restoredEmpty = false;
  for (const std::string& line : report.lines) {
    if (line.starts_with("Refused bundle ")) tour.fail("a staged bundle was refused: " + line.substr(15));
    // Both ends of the line are matched, so whatever stands between them may vary. One such line
    // is enough, and the flag stays set.
    if (line.starts_with("Restored a ") && line.ends_with("its inner service: none")) restoredEmpty = true;
    tour.say("  " + line);
  }
  tour.say("An archive of the relay holds its class and nothing else, so the restored relay starts without");
  tour.say("an inner service and makes a new one at its first card call.");
  // The two checks are independent: a service can be driven to the end while its restored copy is
  // not reported as starting empty.
  if (report.driven == 0) tour.fail("no card service was driven to the end");
  if (!restoredEmpty) tour.fail("the restored relay did not start without an inner service");
}

}  // namespace

KR_TOUR_SECTION(17, "Card host: the suggestion relay", cardHostTour);
