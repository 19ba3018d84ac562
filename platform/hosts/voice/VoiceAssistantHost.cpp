/*
 * Keeps a table of the commands that loaded bundles serve, and makes and performs commands through
 * it. While plugins_ loads a folder, it calls back into this object: checkCommandEntries judges
 * the command names, and takeCommands finds the classes and fills served_. Afterwards
 * classForCommand reads that table, makeShowPasswordCommand creates an object of the class found,
 * and perform sends it the command message and counts the calls of its completion. Bundles must
 * therefore be loaded before a command is asked for. Because the callbacks hold a pointer to the
 * host, it must stay at one address.
 */
#include "hosts/voice/VoiceAssistantHost.h"

#include <memory>

#include <nlohmann/json.hpp>

#include "base/KRNumber.h"
#include "base/KRString.h"
#include "runtime/Autorelease.h"
#include "runtime/Closure.h"
#include "runtime/Introspection.h"
#include "runtime/RootMessages.h"
#include "voicecommands/YPServiceCommand.h"

namespace kr::voice {

namespace {

// The platform class that the class serving a command must derive from.
KRClass* platformClassOfCommand(std::string_view command) {
  // A new command needs a line here. Null marks an unknown name: checkCommandEntries refuses on
  // it, and takeCommands passes the class on as the required base without a null test of its own.
  if (command == kShowPasswordCommand) return HJSettingShowPassword::classObject();
  return nullptr;
}

std::string inQuotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

// The (command, class name) pairs of "host" entries that meet kVoiceAssistantHostEntries.
std::vector<std::pair<std::string, std::string>> commandEntries(const nlohmann::json& host) {
  // at() and get<std::string>() throw on a missing or wrongly typed member, so the entries must
  // have met the schema before they get here.
  std::vector<std::pair<std::string, std::string>> entries;
  for (const auto& [command, className] : host.at("commands").items())
    entries.emplace_back(command, className.get<std::string>());
  return entries;
}

kr::Strong<KRString> optionalString(const std::optional<std::string>& value) {
  // An absent value becomes null, not an empty string, so the command can tell "not given" from
  // "given as empty".
  return value ? KRString::make(*value) : nullptr;
}

}  // namespace

std::filesystem::path pluginsFolder(const std::filesystem::path& stagingRoot) {
  return kr::hosts::pluginsFolder(stagingRoot, "voice-assistant");
}

// The principal class itself is not checked: the "host.commands" entries name the classes.
VoiceAssistantHost::VoiceAssistantHost()
    : plugins_({}, {.schema = &kr::kVoiceAssistantHostEntries,
                    .entries = [this](const nlohmann::json& entries) { return checkCommandEntries(entries); },
                    .loaded = [this](KRBundle* bundle, KRClass*) { return takeCommands(bundle); }}) {}

void VoiceAssistantHost::loadBundles(const std::filesystem::path& folder) { plugins_.loadBundles(folder); }

// Only names are judged here, and no class is looked up. The first unknown name refuses the bundle
// as a whole.
kr::Result<void> VoiceAssistantHost::checkCommandEntries(const nlohmann::json& hostEntries) const {
  for (const auto& [command, className] : commandEntries(hostEntries))
    if (!platformClassOfCommand(command)) return kr::Failure{"", "serves the unknown command " + inQuotes(command)};
  return {};
}

kr::Result<void> VoiceAssistantHost::takeCommands(KRBundle* bundle) {
  // Commands gather here first and reach served_ only when all have passed. If a bundle names two
  // commands and the second fails, the first is not left behind.
  std::vector<ServedCommand> taken;
  for (const auto& [command, className] : commandEntries(bundle->hostEntries())) {
    kr::Result<KRClass*> cls = bundle->findClass(className);
    if (!cls) return kr::Failure{"", cls.error().reason + " for " + inQuotes(command)};
    // The class must both derive from the command's platform class, since makeShowPasswordCommand
    // casts to it, and adopt YPServiceCommand.
    kr::Result<void> meets = kr::hosts::checkRequirement(
        *cls, {.baseClass = platformClassOfCommand(command), .protocol = KR_PROTOCOL_OBJECT(YPServiceCommand)});
    if (!meets) return kr::Failure{"", "for " + inQuotes(command) + ": " + meets.error().reason};
    // Checked last, so that a bundle's own faults are the ones reported.
    if (classForCommand(command))
      return kr::Failure{"", "serves " + inQuotes(command) + ", which another bundle serves already"};
    // The entry holds a strong reference to the bundle beside the plain class pointer, so the
    // bundle lives as long as the entry that names its class.
    taken.push_back({command, *cls, kr::retained(bundle)});
  }
  served_.insert(served_.end(), taken.begin(), taken.end());
  return {};
}

// At most one entry can match: takeCommands refuses a command already served, and within one
// bundle the names are keys of a JSON object, so they cannot repeat.
KRClass* VoiceAssistantHost::classForCommand(std::string_view command) const {
  for (const ServedCommand& served : served_)
    if (served.command == command) return served.commandClass;
  return nullptr;
}

kr::Result<kr::Strong<HJSettingShowPassword>> VoiceAssistantHost::makeShowPasswordCommand(
    const ShowPasswordValues& values) const {
  KRClass* cls = classForCommand(kShowPasswordCommand);
  if (!cls) return kr::Failure{"", "no bundle serves the command " + inQuotes(kShowPasswordCommand)};
  kr::Strong<KRObject> object = kr::send(cls, sel::alloc);
  kr::Strong<HJSettingShowPassword> command(static_cast<HJSettingShowPassword*>(kr::send(object, sel::init)));
  // The answer of init is the object to use, and it may be null, so it is tested before any value
  // is set.
  if (!command) return kr::Failure{"", std::string("the command class ") + cls->name() + " answered init with null"};
  kr::send(command, sel::setSpokenAppOrWebsiteName_, optionalString(values.spokenAppOrWebsiteName).get());
  kr::send(command, sel::setAppOrWebsiteName_, optionalString(values.appOrWebsiteName).get());
  kr::send(command, sel::setAppBundleId_, optionalString(values.appBundleId).get());
  // An absent flag sends no message at all, while false is sent as a number. The command can thus
  // tell "do not prompt" from "nothing said".
  if (values.shouldPromptForAuthentication)
    kr::send(command, sel::setShouldPromptForAuthentication_, KRNumber::make(*values.shouldPromptForAuthentication).get());
  return command;
}

CommandOutcome VoiceAssistantHost::perform(KRObject* command, KRObject* serviceHelper) const {
  CommandOutcome outcome;
  if (!command) {
    outcome.error = "there is no command to perform";
    return outcome;
  }
  // Objects autoreleased while the command runs are let go when this function returns. The outcome
  // is declared before the scope and holds strong references, so its dictionaries outlast it.
  kr::AutoreleaseScope scope;
  // Taken before the command runs, so it shows the values as they were set even if performing
  // changes them.
  outcome.command = kr::send(command, sel::dictionary);

  // The dictionary that the command hands over becomes the host's.
  struct Received {
    int calls = 0;
    kr::Strong<KRDictionary> result;
  };
  // The closure shares ownership of this record. If a command keeps its completion and calls it
  // after perform has returned, the call writes to a live record instead of a dead stack frame,
  // and the outcome already returned does not change.
  auto received = std::make_shared<Received>();
  kr::Strong<kr::ServiceCompletion> completion =
      kr::makeClosure<void(KRDictionary*)>([received](KRDictionary* result) {
        ++received->calls;
        received->result = result;
      });

  const char* className = command->isa()->name();
  // The form with a service helper is preferred. A class that has only the shorter form is still
  // performed, but the helper never reaches it.
  if (kr::send(command, sel::respondsToSelector_, sel::performWithCompletion_serviceHelper_.selector())) {
    kr::send(command, sel::performWithCompletion_serviceHelper_, completion.get(), serviceHelper);
  } else if (kr::send(command, sel::respondsToSelector_, sel::performWithCompletion_.selector())) {
    kr::send(command, sel::performWithCompletion_, completion.get());
  } else {
    outcome.error = std::string(className) + " implements neither performWithCompletion:serviceHelper: nor performWithCompletion:";
    return outcome;
  }

  // The count is read as soon as the command returns. With 0 calls there is an error and a null
  // result; with 1 the command was performed; with 2 there is an error, and the result is the one
  // from the last call.
  outcome.completionCalls = received->calls;
  outcome.result = received->result;
  if (received->calls == 0)
    outcome.error = std::string(className) + " returned without calling its completion";
  else if (received->calls > 1)
    outcome.error = std::string(className) + " called its completion " + std::to_string(received->calls) + " times";
  outcome.performed = received->calls == 1;
  return outcome;
}

CommandOutcome VoiceAssistantHost::performShowPassword(const ShowPasswordValues& values, KRObject* serviceHelper) const {
  kr::Result<kr::Strong<HJSettingShowPassword>> command = makeShowPasswordCommand(values);
  if (!command) {
    // When no command could be made, outcome.command stays null, which lets a caller tell this
    // case from a command that ran badly.
    CommandOutcome outcome;
    outcome.error = command.error().message();
    return outcome;
  }
  return perform(command->get(), serviceHelper);
}

}  // namespace kr::voice
