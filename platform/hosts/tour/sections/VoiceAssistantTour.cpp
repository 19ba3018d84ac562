// The voice assistant's show-password command: the host loads TavrelShared from the staging
// tree and performs the command once for each way it can end.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "base/Describe.h"
#include "base/KRString.h"
#include "hosts/tour/TourSection.h"
#include "hosts/voice/VoiceAssistantHost.h"
#include "passwordurl/KZTPasswordManagerURL.h"
#include "runtime/MethodReplacement.h"
#include "runtime/RootMessages.h"
#include "voicecommands/YPRecordingServiceHelper.h"

namespace {

// The kind of service helper that performSample lends to the command: one that opens what it is
// asked to, one that refuses, or a null pointer.
enum class Helper { Opens, Refuses, None };

// Performs one command, tells what happened, and fails the tour unless the result's reason is
// `reason` (null: the command must succeed).
void performSample(kr::tour::Context& tour, const kr::voice::VoiceAssistantHost& host, const char* what,
                   const kr::voice::ShowPasswordValues& values, Helper helperKind, const char* reason) {
  tour.say(what);
  // For Helper::None this stays null and is passed on as null, so every later use of the helper
  // tests it first.
  kr::Strong<YPRecordingServiceHelper> helper;
  if (helperKind != Helper::None) {
    helper = kr::create<YPRecordingServiceHelper>();
    helper->setRefusesToOpen(helperKind == Helper::Refuses);
  }
  kr::voice::CommandOutcome outcome = host.performShowPassword(values, helper);
  // Performed means only that the completion was called exactly once. A command that answers with
  // a failure dictionary still counts as performed, so the samples that expect a failure get past
  // this check and are judged by their result below.
  if (!outcome.performed) {
    tour.fail("the command was not performed: " + outcome.error);
    return;
  }
  tour.say("  the host made the command " + kr::describe(outcome.command));
  if (!helper) tour.say("  no service helper was lent to it");
  // Without a helper the loop runs over an empty temporary vector, which the range-based for keeps
  // alive until the loop ends.
  for (const std::string& url : helper ? helper->requestedURLs() : std::vector<std::string>{})
    tour.say("  the service helper was asked to open " + url +
             (helperKind == Helper::Refuses ? " and refused" : " and opened it"));
  if (helper && helper->requestedURLs().empty()) tour.say("  the service helper was never asked to open anything");
  tour.say("  the command answered " + kr::describe(outcome.result));

  // A command may be performed and still hand back null. Both lookups are then skipped and the two
  // values stay null.
  KRObject* cls = outcome.result ? outcome.result->objectForKey(KR_STR("class")) : nullptr;
  KRObject* given = outcome.result ? outcome.result->objectForKey(KR_STR("reason")) : nullptr;
  // A failure must match in both class and exact reason text, while a success is judged by its
  // class alone. In the Bank sample the result must be HJCommandFailed with the sensitive-URL
  // reason; HJCommandFailed with another reason fails the tour.
  bool expected = reason ? kr::describe(cls) == "HJCommandFailed" && kr::describe(given) == reason
                         : kr::describe(cls) == "HJCommandSucceeded";
  if (!expected) tour.fail(std::string("expected ") + (reason ? "the failure \"" + std::string(reason) + "\"" : "success"));
}

// Bundles that must be refused, made for the moment in a folder of their own.
void showRefusals(kr::tour::Context& tour) {
  // The process id in the name keeps two tours that run at the same time out of each other's
  // folder.
  std::filesystem::path folder = std::filesystem::temp_directory_path() / ("kr-tour-voice-" + std::to_string(getpid()));
  // This bundle stays an empty folder, so there is no property list to read from it.
  std::filesystem::create_directories(folder / "NoPropertyList.bundle");
  std::filesystem::create_directories(folder / "EscapingExecutable.bundle");
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before loadBundles reads it. The executable path climbs out of the bundle folder, which is the
  // reason to refuse this one.
  std::ofstream(folder / "EscapingExecutable.bundle" / "Info.json")
      << R"({"identifier": "com.example.Escaping", "name": "Escaping", "kind": "plugin",
            "executable": "../../bin/sh", "principalClass": "ShowPasswordAssistant"})";
  kr::voice::VoiceAssistantHost host;
  host.loadBundles(folder);
  tour.say("Bad bundles are refused with a reason, and the host goes on with the others:");
  for (const auto& refused : host.refusedBundles()) tour.say("  " + refused.reason);
  // Both halves matter: the count shows that each bad bundle was noticed, and the empty command
  // list shows that neither left a command behind.
  if (host.refusedBundles().size() != 2 || !host.servedCommands().empty())
    tour.fail("the host should have refused both bad bundles");
  // With an error code passed in, remove_all reports a failed clean-up there instead of throwing,
  // so leftovers in the temporary folder do not end the tour.
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

void voiceAssistantTour(kr::tour::Context& tour) {
  std::filesystem::path folder = kr::voice::pluginsFolder(tour.staging());
  tour.say("The voice-assistant host loads the plug-in bundles in " + folder.string() + ".");
  kr::voice::VoiceAssistantHost host;
  host.loadBundles(folder);
  for (const auto& refused : host.refusedBundles()) tour.fail("a staged bundle was refused: " + refused.reason);
  for (const auto& served : host.servedCommands())
    tour.say("It loaded " + served.bundle->path() + ": its property list says that " + served.commandClass->name() +
             " serves the command \"" + served.command + "\".");
  // Each sample below needs this class, so its absence is reported once here instead of once per
  // sample.
  if (!host.classForCommand(kr::voice::kShowPasswordCommand)) {
    tour.fail("no bundle serves the command \"ShowPassword\"");
    return;
  }
  tour.say("Each show-password command opens the saved-password list narrowed to an app or website, through a");
  tour.say("service helper that opens sensitive URLs; ours writes down the URL instead of opening it.");

  // The braces fill ShowPasswordValues in member order: spoken name, name, bundle id, prompt. Here
  // the prompt is given as false, which differs from the std::nullopt of later samples, where the
  // value is absent.
  performSample(tour, host, "You say \"show my Mail password\", without asking to be prompted to authenticate:",
                {"Mail", "Mail", "com.quorvane.mail", false}, Helper::Opens, nullptr);
  performSample(tour, host, "You ask for the Bank password, but the device will not open the list:",
                {std::nullopt, "Bank", std::nullopt, true}, Helper::Refuses, "Failed to open password list sensitive URL.");
  performSample(tour, host, "The assistant lends the command no service helper at all:", {"Notes", std::nullopt, std::nullopt, std::nullopt}, Helper::None,
                "Failed to open password list sensitive URL.");
  {
    // The replacement goes on the metaclass because the message is sent to the class itself, not
    // to an instance. The inner braces end the replacement's lifetime straight after this one
    // sample, before showRefusals runs.
    kr::ScopedMethodReplacement noURL(KZTPasswordManagerURL::classObject()->metaclass(),
                                      sel::passwordManagerURLWithDictionary_,
                                      [](KRObject*, KRDictionary*) -> KRURL* { return nullptr; });
    performSample(tour, host, "The password-list URL builder makes no URL (replaced for this sample):",
                  {"Mail", std::nullopt, std::nullopt, std::nullopt},
                  Helper::Opens, "Failed to construct password manager URL.");
  }
  showRefusals(tour);
}

}  // namespace

KR_TOUR_SECTION(10, "Voice assistant: show password", voiceAssistantTour);
