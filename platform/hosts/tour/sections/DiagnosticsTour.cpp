// The biometric-log attachment provider: the diagnostics host starts SensorLogReport from the
// staging tree once for each state of the sensor's log folder and shows what it attaches.
#include "hosts/diagnostics/DiagnosticsHost.h"
#include "hosts/tour/TourSection.h"

namespace {

void diagnosticsTour(kr::tour::Context& tour) {
  kr::diagnostics::HostOptions options;
  options.staging = tour.staging();
  int status = kr::diagnostics::runDiagnosticsHost(options, [&](std::string_view line) { tour.say(line); });
  if (status != 0) tour.fail("the diagnostics host did not get the attachments it expected");
}

}  // namespace

KR_TOUR_SECTION(22, "Extension program: the biometric-log attachment provider, asked by diagnostics", diagnosticsTour);
