// The PDF view service's extension: the document-view host starts PageViewService, asks it for
// the descriptions of its two interfaces and checks messages against the extension interface as
// its connection would; the tour tells what the host printed.
#include <string>

#include "extensions/ExtensionHost.h"
#include "hosts/documentview/DocumentViewHost.h"
#include "hosts/tour/TourSection.h"

namespace {

void documentViewTour(kr::tour::Context& tour) {
  std::filesystem::path program = kr::ExtensionHost::programInStaging(tour.staging(), "PageViewService");
  tour.say("The document-view host (kr-document-view-host) starts " + program.string() +
           " and asks its principal class, through class methods only, for each description twice.");
  kr::documentview::Report report = kr::documentview::driveDocumentViewProgram(program, std::chrono::seconds(20));
  for (const std::string& line : report.lines) tour.say("  " + line);
  for (const std::string& failure : report.failures) tour.fail(failure);
  if (report.principalMade) tour.fail("the program made an instance of a class it uses through class methods only");
  if (report.exitStatus == 0) tour.say("The host closes the channel; the program ends with status 0.");
}

}  // namespace

KR_TOUR_SECTION(27, "Extension program: the PDF view service's interface provider", documentViewTour);
