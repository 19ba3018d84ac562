// kr-voice-host: loads the voice assistant's plug-ins and performs one show-password command
// with the values given on the command line, printing what it did.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "base/CommandLine.h"
#include "base/Describe.h"
#include "base/PrintableText.h"
#include "hosts/plugins/HostProgram.h"
#include "hosts/voice/VoiceAssistantHost.h"
#include "runtime/Autorelease.h"
#include "runtime/RootMessages.h"
#include "voicecommands/YPRecordingServiceHelper.h"

namespace {

constexpr const char* kHelp =
    "usage: kr-voice-host [--spoken-name TEXT] [--name TEXT] [--bundle-id TEXT] [--should-prompt true|false]\n"
    "                     [--refuse] [--no-helper] [--plugins FOLDER]\n"
    "Performs one show-password command through the voice-assistant plug-ins and prints what it did.\n"
    "  --spoken-name, --name, --bundle-id, --should-prompt\n"
    "                    the command's values; a value not given is absent from the command\n"
    "  --refuse          the service helper refuses to open the URL\n"
    "  --no-helper       the command is performed without a service helper\n"
    "  --plugins FOLDER  the plug-ins folder; by default plugins/voice-assistant of the staging tree,\n"
    "                    or of the prefix this program was installed into\n"
    "  --help            this text\n"
    "Exits 0 when the command was performed, 1 when it was not, 2 for a bad argument.\n";

}  // namespace

// The values are read first, then the plug-ins are loaded, one command is performed, and its
// outcome is printed from the helper's record and the returned dictionaries.
int main(int argc, char** argv) {
  kr::voice::ShowPasswordValues values;
  bool refuse = false;
  bool withHelper = true;
  // The default is worked out before the options are read, so that --plugins has a value to
  // replace.
  std::filesystem::path plugins = kr::voice::pluginsFolder(kr::hosts::stagingRootOfProgram(argv[0]));
  // Makes an option handler that writes straight into the given field, so values must outlive the
  // options array. An option given twice keeps its last text, and an empty text still counts as
  // given: the field then holds an empty string, not std::nullopt.
  auto text = [](std::optional<std::string>& field) {
    return [&field](std::string_view value) { field = std::string(value); return kr::OptionAccepted; };
  };
  const kr::CommandLineOption options[] = {
      {"--spoken-name", "TEXT", text(values.spokenAppOrWebsiteName)},
      {"--name", "TEXT", text(values.appOrWebsiteName)},
      {"--bundle-id", "TEXT", text(values.appBundleId)},
      {"--should-prompt", "true|false",
       [&](std::string_view value) -> std::optional<std::string> {
         // Only the two exact words pass. "True" or "1" returns the message as an error and leaves
         // the flag absent.
         if (value != "true" && value != "false")
           return "--should-prompt takes true or false, not \"" + std::string(value) + "\"";
         values.shouldPromptForAuthentication = value == "true";
         return kr::OptionAccepted;
       }},
      {"--plugins", "FOLDER", kr::takeExistingFolder("--plugins", plugins)},
      {"--refuse", nullptr, [&](std::string_view) { refuse = true; return kr::OptionAccepted; }},
      {"--no-helper", nullptr, [&](std::string_view) { withHelper = false; return kr::OptionAccepted; }},
  };
  // A status here means the program is to end now, before any plug-in is loaded. Without one, the
  // run goes on with the values that were read.
  if (std::optional<int> exitStatus = kr::readCommandLine(argc, argv, options, kHelp)) return *exitStatus;

  // Declared before the host, the helper and the outcome, so it is destroyed after them, and
  // autoreleased objects last through the printing below.
  kr::AutoreleaseScope scope;
  kr::voice::VoiceAssistantHost host;
  host.loadBundles(plugins);
  kr::hosts::printRefusedBundles(host.pluginHost(), stdout);
  // Names and paths come from the plug-ins' folders and property lists.
  using kr::printable;
  for (const auto& served : host.servedCommands())
    std::printf("Loaded %s: command \"%s\" is served by %s\n", printable(served.bundle->path()).c_str(),
                printable(served.command).c_str(), printable(served.commandClass->name()).c_str());

  // With --no-helper this stays null, and --refuse then has nothing to act on.
  kr::Strong<YPRecordingServiceHelper> helper;
  if (withHelper) {
    helper = kr::create<YPRecordingServiceHelper>();
    helper->setRefusesToOpen(refuse);
  }
  kr::voice::CommandOutcome outcome = host.performShowPassword(values, helper);
  // The command is null when none could be made, for instance when no bundle in the folder serves
  // ShowPassword. The line is then left out, and the reason follows on the error stream.
  if (outcome.command) std::printf("Command: %s\n", printable(kr::describe(outcome.command)).c_str());
  if (!helper)
    std::printf("Service helper: none\n");
  else if (helper->requestedURLs().empty())
    std::printf("URL requested: none\n");
  // The list may hold several addresses, and each gets its own line. The remark after it comes
  // from the --refuse option, which applies to the helper as a whole and not to single requests.
  for (const std::string& url : helper ? helper->requestedURLs() : std::vector<std::string>{})
    std::printf("URL requested: %s (%s)\n", printable(url).c_str(), refuse ? "the helper refused to open it" : "opened");
  // Status 1 means that the completion was not called exactly once, or that there was no command
  // to perform. A command that calls it once with a failure dictionary still counts as performed:
  // its result is printed and the status is 0.
  if (!outcome.performed) {
    std::fprintf(stderr, "%s: the command was not performed: %s\n", argv[0], printable(outcome.error).c_str());
    return 1;
  }
  std::printf("Result: %s\n", printable(kr::describe(outcome.result)).c_str());
  return 0;
}
