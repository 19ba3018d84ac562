// VoiceAssistantHost: the voice assistant's side of its plug-ins. Its plug-in host
// (kr::hosts::PluginHost) loads the bundles of its plug-ins folder; the voice assistant learns
// from each property list which command the bundle serves and with which class, and performs
// commands through them.
//
// Besides the plug-in host's own refusals, a bundle is refused, with a reason that names it,
// when its "host" entries do not say which commands it serves, or when a class they name is not
// in its code or is not a command of the right kind; the host goes on with the others. The host and the commands it makes belong to the thread that drives it: commands run
// on that thread and must call their completion before they return.
//
//   kr::voice::VoiceAssistantHost host;
//   host.loadBundles(kr::voice::pluginsFolder(staging));
//   kr::voice::CommandOutcome outcome = host.performShowPassword(values, helper);
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/KRBundle.h"
#include "base/KRDictionary.h"
#include "hosts/plugins/PluginHost.h"
#include "runtime/KRClass.h"
#include "runtime/Strong.h"
#include "voicecommands/HJSettingShowPassword.h"

namespace kr::voice {

// The command name under which a bundle's property list offers the show-password command.
inline constexpr std::string_view kShowPasswordCommand = "ShowPassword";

// The host's plug-ins folder in a staging tree or installation: plugins/voice-assistant.
KR_EXPORT std::filesystem::path pluginsFolder(const std::filesystem::path& stagingRoot);

// A command that a loaded bundle serves.
struct ServedCommand {
  std::string command;
  KRClass* commandClass = nullptr;
  kr::Strong<KRBundle> bundle;
};

using RefusedBundle = kr::hosts::RefusedBundle;

// The values of a show-password command as the user gave them; each may be absent.
struct ShowPasswordValues {
  std::optional<std::string> spokenAppOrWebsiteName;
  std::optional<std::string> appOrWebsiteName;
  std::optional<std::string> appBundleId;
  std::optional<bool> shouldPromptForAuthentication;
};

// What became of one command.
struct CommandOutcome {
  // True when the command ran and called its completion exactly once.
  bool performed = false;
  // Why it was not performed, when it was not.
  std::string error;
  // The dictionary form of the command as it was made, and of its result (null when the
  // command handed back null).
  kr::Strong<KRDictionary> command;
  kr::Strong<KRDictionary> result;
  int completionCalls = 0;
};

class KR_EXPORT VoiceAssistantHost {
 public:
  VoiceAssistantHost();
  // The plug-in host's checks refer to this object.
  VoiceAssistantHost(const VoiceAssistantHost&) = delete;
  VoiceAssistantHost& operator=(const VoiceAssistantHost&) = delete;

  // Opens every "*.bundle" folder in `folder`, in name order. A missing folder is no error: it
  // holds no bundles.
  void loadBundles(const std::filesystem::path& folder);

  const std::vector<ServedCommand>& servedCommands() const { return served_; }
  const std::vector<RefusedBundle>& refusedBundles() const { return plugins_.refusedBundles(); }
  const kr::hosts::PluginHost& pluginHost() const { return plugins_; }
  // The class that serves `command`, or null when no loaded bundle serves it.
  KRClass* classForCommand(std::string_view command) const;

  // A new show-password command of the serving class, holding `values`; a failure when no
  // bundle serves the command.
  kr::Result<kr::Strong<HJSettingShowPassword>> makeShowPasswordCommand(const ShowPasswordValues& values) const;
  // Performs `command` with `serviceHelper` (may be null), waiting for nothing: the command
  // must call its completion before it returns.
  CommandOutcome perform(KRObject* command, KRObject* serviceHelper) const;
  CommandOutcome performShowPassword(const ShowPasswordValues& values, KRObject* serviceHelper) const;

 private:
  // The checks of a bundle's commands, beyond those of kVoiceAssistantHostEntries.
  kr::Result<void> checkCommandEntries(const nlohmann::json& hostEntries) const;
  kr::Result<void> takeCommands(KRBundle* bundle);

  std::vector<ServedCommand> served_;
  kr::hosts::PluginHost plugins_;
};

}  // namespace kr::voice
