// The pass re-index extension: the search-index host starts JevrinLumeskIndexExtension from the
// staging tree, has it re-index the sample passes, and searches what the pass library wrote.
#include "hosts/searchindex/SearchIndexHost.h"
#include "hosts/tour/TourSection.h"

namespace {

void searchIndexTour(kr::tour::Context& tour) {
  kr::searchindex::HostOptions options;
  options.staging = tour.staging();
  int status = kr::searchindex::runSearchIndexHost(options, [&](std::string_view line) { tour.say(line); });
  if (status != 0) tour.fail("the search-index host did not get every request acknowledged and searched");
}

}  // namespace

KR_TOUR_SECTION(21, "Extension program: the pass re-indexer, driven by the search index", searchIndexTour);
