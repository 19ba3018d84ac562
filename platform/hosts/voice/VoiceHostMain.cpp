// kr-voice-host: loads the voice assistant's plug-ins and performs one show-password command
// with the values given on the command line, printing what it did.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "base/Describe.h"
#include "base/PrintableText.h"
#include "hosts/plugins/HostProgram.h"
#include "hosts/voice/VoiceAssistantHost.h"
#include "runtime/Autorelease.h"
#include "runtime/RootMessages.h"
#include "voicecommands/YPRecordingServiceHelper.h"

namespace {

void printUsage(const char* program) {
  std::fprintf(stderr,
               "usage: %s [--spoken-name TEXT] [--name TEXT] [--bundle-id TEXT] [--should-prompt true|false]\n"
               "          [--refuse] [--no-helper] [--plugins FOLDER]\n"
               "Performs one show-password command through the voice-assistant plug-ins. Values not given are\n"
               "absent from the command. --refuse makes the service helper refuse to open the URL, --no-helper\n"
               "performs the command without a service helper. The plug-ins folder defaults to the staging\n"
               "tree's plugins/voice-assistant.\n",
               program);
}

}  // namespace

int main(int argc, char** argv) {
  kr::voice::ShowPasswordValues values;
  bool refuse = false;
  bool withHelper = true;
  std::filesystem::path plugins = kr::voice::pluginsFolder(kr::hosts::stagingRootOfProgram(argv[0]));
  for (int i = 1; i < argc; ++i) {
    std::string option = argv[i];
    bool hasValue = i + 1 < argc;
    if (option == "--spoken-name" && hasValue) {
      values.spokenAppOrWebsiteName = argv[++i];
    } else if (option == "--name" && hasValue) {
      values.appOrWebsiteName = argv[++i];
    } else if (option == "--bundle-id" && hasValue) {
      values.appBundleId = argv[++i];
    } else if (option == "--should-prompt" && hasValue) {
      std::string value = argv[++i];
      if (value != "true" && value != "false") {
        std::fprintf(stderr, "%s: --should-prompt takes true or false, not \"%s\"\n", argv[0], value.c_str());
        return 2;
      }
      values.shouldPromptForAuthentication = value == "true";
    } else if (option == "--plugins" && hasValue) {
      plugins = argv[++i];
    } else if (option == "--refuse") {
      refuse = true;
    } else if (option == "--no-helper") {
      withHelper = false;
    } else {
      printUsage(argv[0]);
      return 2;
    }
  }

  kr::AutoreleaseScope scope;
  kr::voice::VoiceAssistantHost host;
  host.loadBundles(plugins);
  kr::hosts::printRefusedBundles(host.pluginHost(), stdout);
  // Names and paths come from the plug-ins' folders and property lists.
  using kr::printable;
  for (const auto& served : host.servedCommands())
    std::printf("Loaded %s: command \"%s\" is served by %s\n", printable(served.bundle->path()).c_str(),
                printable(served.command).c_str(), printable(served.commandClass->name()).c_str());

  kr::Strong<YPRecordingServiceHelper> helper;
  if (withHelper) {
    helper = kr::create<YPRecordingServiceHelper>();
    helper->setRefusesToOpen(refuse);
  }
  kr::voice::CommandOutcome outcome = host.performShowPassword(values, helper);
  if (outcome.command) std::printf("Command: %s\n", printable(kr::describe(outcome.command)).c_str());
  if (!helper)
    std::printf("Service helper: none\n");
  else if (helper->requestedURLs().empty())
    std::printf("URL requested: none\n");
  for (const std::string& url : helper ? helper->requestedURLs() : std::vector<std::string>{})
    std::printf("URL requested: %s (%s)\n", printable(url).c_str(), refuse ? "the helper refused to open it" : "opened");
  if (!outcome.performed) {
    std::fprintf(stderr, "%s: the command was not performed: %s\n", argv[0], printable(outcome.error).c_str());
    return 1;
  }
  std::printf("Result: %s\n", printable(kr::describe(outcome.result)).c_str());
  return 0;
}
