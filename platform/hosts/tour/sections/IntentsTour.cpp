// The two intents extensions: the intents host starts HorolanIntents, which routes alarm and
// timer intents to new handlers of the timer library, and RoutineIntents, which names its own
// object as the handler of every intent; the tour tells what the host printed for each.
#include <string>

#include "extensions/ExtensionHost.h"
#include "hosts/intents/IntentsHost.h"
#include "hosts/tour/TourSection.h"

namespace {

void tell(kr::tour::Context& tour, const char* name, const char* what) {
  std::filesystem::path program = kr::ExtensionHost::programInStaging(tour.staging(), name);
  tour.say("The intents host (kr-intents " + std::string(name) + ") starts " + program.string() + ", " + what);
  kr::intents::Report report = kr::intents::driveIntentsProgram(program, std::chrono::seconds(20));
  for (const std::string& line : report.lines) tour.say("  " + line);
  for (const std::string& failure : report.failures) tour.fail(failure);
  if (report.exitStatus == 0) tour.say("The host closes the channel; the program ends with status 0.");
}

void alarmIntentsTour(kr::tour::Context& tour) {
  tour.say("Each handler is named by its class and " +
           tour.firstMention("handler #", "its number", "the number the program gives each object it names"));
  tell(tour, "HorolanIntents",
       "sends it one intent of each kind the router knows, a repeating alarm, an intent of another class and a "
       "null intent, and has each handler it gets handle its intent.");
}

void workflowIntentsTour(kr::tour::Context& tour) {
  tell(tour, "RoutineIntents",
       "and sends it the same intents; it does not have the timer library, so it takes only the platform's own "
       "intents and the null intent, and names its principal object for each.");
}

}  // namespace

KR_TOUR_SECTION(25, "Extension program: the alarm and timer intent router", alarmIntentsTour);
KR_TOUR_SECTION(26, "Extension program: the workflow intent handler", workflowIntentsTour);
