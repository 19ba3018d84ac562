// The weekly-report notification extension: the platform's extension host starts
// DwellixNotificationExtension from the staging tree and hands it two notifications, one with
// weekly report data and one without, and tells what the program did with each.
#include <map>
#include <string>

#include "extensions/ExtensionHost.h"
#include "hosts/tour/TourSection.h"

namespace {

using nlohmann::json;

// Names the objects of the effects as a reader would: "the content view controller", ...
class Names {
 public:
  explicit Names(kr::tour::Context& tour) : tour_(tour) {}

  // Has to run before a view is named: a view's reference does not say whose it is, and only the
  // viewLoaded effect ties it to its controller. What is learnt is kept for later batches.
  void learn(const std::vector<json>& effects) {
    for (const json& effect : effects) {
      if (effect["effect"] != "viewLoaded") continue;
      std::string owner = nameOf(effect["viewController"]);
      names_[key(effect["view"])] = "the view of " + owner;
    }
  }
  // A learnt name wins over the class. A reference without a class becomes "a ?", and a class that
  // is not listed here is named as it stands, so new kinds of object still read sensibly.
  std::string nameOf(const json& reference) {
    auto known = names_.find(key(reference));
    if (known != names_.end()) return known->second;
    std::string cls = reference.value("class", std::string("?"));
    if (cls == "HQNotificationContentHostViewController") return "the host's view controller";
    if (cls == "NotificationViewController") return "the content view controller (NotificationViewController)";
    if (cls == "GVWeeklyReportViewController")
      return tour_.firstMention("report view controller #", "the report view controller #" + reference["id"].dump(),
                                "#" + reference["id"].dump() +
                                    " is the number by which the program names that object in what it reports");
    return "a " + cls;
  }

 private:
  // Objects are told apart by the text of their reference. The JSON library keeps object members
  // sorted by name, so the same members give the same key in whatever order they were sent.
  static std::string key(const json& reference) { return reference.dump(); }
  // Held by reference, so the Context must outlive this object.
  kr::tour::Context& tour_;
  std::map<std::string, std::string> names_;
};

void narrate(kr::tour::Context& tour, Names& names, const std::vector<json>& effects) {
  // The whole batch is learnt first, so that a view is named properly even where it is mentioned
  // ahead of its viewLoaded effect. Kinds without a branch below, viewLoaded among them, are
  // passed over silently.
  names.learn(effects);
  for (const json& effect : effects) {
    std::string kind = effect["effect"];
    if (kind == "log") {
      std::string text = effect["text"].get<std::string>();
      if (text.find("<private>") != std::string::npos)
        text = tour.firstMention("<private>", text,
                                 "<private> stands for a value the log keeps private; KR_LOG_PRIVATE=1 shows it");
      tour.say("  it logs (" + effect["level"].get<std::string>() + "): " + text);
    } else if (kind == "presentation") {
      tour.say("  " + names.nameOf(effect["presenter"]) + " presents " + names.nameOf(effect["presented"]) +
               (effect["animated"] == true ? ", animated" : ", not animated"));
    } else if (kind == "dismissal") {
      tour.say("  " + names.nameOf(effect["presenter"]) + " first dismisses " + names.nameOf(effect["presented"]));
    } else if (kind == "presentationCompleted") {
      tour.say("  later, that presentation of " + names.nameOf(effect["presented"]) + " completes");
    } else if (kind == "preferredContentSize") {
      tour.say("  " + names.nameOf(effect["viewController"]) + " now prefers " +
               effect["size"]["width"].dump() + " x " + effect["size"]["height"].dump());
    } else if (kind == "layoutRequest") {
      tour.say("  " + names.nameOf(effect["view"]) + " is asked to lay itself out again");
    }
  }
}

// Sends one notification, waits until its presentation has completed and been laid out, and
// fails the tour unless the content view took on `height` and the host's view was asked.
void showNotification(kr::tour::Context& tour, kr::ExtensionHost& host, Names& names, const char* what,
                      const json& notification, double height) {
  tour.say(what);
  // Without this the layout request of the previous notification would satisfy the wait below, and
  // its effects would be told a second time.
  host.clearEffects();
  kr::ExtensionAnswer answer = host.call("didReceiveNotification:", json::array({notification}));
  if (!answer.succeeded()) {
    tour.fail("didReceiveNotification: was not answered: " + answer.errorCode + " " + answer.errorMessage);
    return;
  }
  // The answer to the call does not mean that the presentation is over, so the effects are read
  // only after the layout request or the end of the wait. They are narrated before the result is
  // checked, so that a failed run still shows how far the program got.
  auto layout = host.waitForEffect("layoutRequest");
  narrate(tour, names, host.effects());
  if (!layout) {
    tour.fail("no layout request followed the presentation");
    return;
  }
  // The name is known only if a viewLoaded effect for the host's view was learnt. That may have
  // happened during an earlier notification, since names outlives the cleared effects.
  if (names.nameOf((*layout)["view"]) != "the view of the host's view controller")
    tour.fail("the layout request went to " + names.nameOf((*layout)["view"]));
  // One matching effect is enough, whatever sizes came before or after it. The width is not
  // compared. JSON numbers compare by value, so a height sent as 292 equals the double 292.0.
  bool sizeTaken = false;
  for (const json& effect : host.effectsOfKind("preferredContentSize"))
    sizeTaken = sizeTaken || (effect["viewController"]["class"] == "NotificationViewController" &&
                              effect["size"]["height"] == height);
  if (!sizeTaken) tour.fail("the content view controller did not take on the report's size");
}

void notificationExtensionTour(kr::tour::Context& tour) {
  std::filesystem::path program = kr::ExtensionHost::programInStaging(tour.staging(), "DwellixNotificationExtension");
  tour.say("The extension host starts " + program.string() + " with posix_spawn; its channel is descriptor 3.");
  kr::ExtensionHost::Options options;
  options.timeout = std::chrono::seconds(20);
  kr::Result<std::unique_ptr<kr::ExtensionHost>> started = kr::ExtensionHost::start(program, options);
  if (!started) {
    tour.fail(started.error().message());
    return;
  }
  std::unique_ptr<kr::ExtensionHost> host = std::move(*started);
  // Only narrated: if the program does not answer, the sentence is left out and the tour goes on.
  kr::ExtensionAnswer info = host->call("$info");
  if (info.succeeded())
    tour.say("It serves \"" + info.result.value("extensionPoint", std::string()) + "\" with its principal class " +
             info.result.value("principalClass", std::string()) + ".");

  // Shared by both notifications, so an object named during the first keeps its name in the
  // second.
  Names names(tour);
  json report = {{"usageMinutes", 340}, {"pickups", 52}, {"mostUsed", "Mail"}};
  json withReport = {{"title", "Your week"}, {"userInfo", {{"weeklyReportData", report}}}};
  json withoutReport = {{"title", "Hello"}, {"userInfo", json::object()}};
  // The expected height follows from the three entries of report: 160 + 3 * 44 = 292. Adding an
  // entry to report means changing the 3 and the narration too.
  showNotification(tour, *host, names, "A notification that carries weekly report data (3 entries):",
                   {{"$object", "notification"}, {"request", {{"identifier", "weekly-report"}, {"content", withReport}}}},
                   160 + 3 * 44);
  // userInfo is present but empty here, so the program finds no weeklyReportData in it; the
  // expected height is then 96.
  showNotification(tour, *host, names, "A notification without report data:",
                   {{"$object", "notification"}, {"request", {{"identifier", "plain"}, {"content", withoutReport}}}},
                   96);

  kr::ExtensionAnswer refused = host->call("mediaPlay");
  tour.say("Asked for mediaPlay, which it does not implement, it answers with the JSON-RPC error " +
           std::to_string(refused.jsonRpcCode) + " (" + refused.errorCode + "): \"" + refused.errorMessage + "\"");
  // Has to come after the last call, since it ends the channel. It also yields the program's exit
  // status, and anything but 0 fails the tour even if both notifications went well.
  int status = host->close();
  tour.say("The host closes the channel; the program ends with status " + std::to_string(status) + ".");
  if (status != 0) tour.fail("the program ended with status " + std::to_string(status));
}

}  // namespace

KR_TOUR_SECTION(20, "Extension program: the weekly-report notification view", notificationExtensionTour);
