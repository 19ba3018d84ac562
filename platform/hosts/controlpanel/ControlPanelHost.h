// The control panel's side of its tile plug-ins. A plug-in's principal class is a tile
// (ZPHContentModule); the panel makes each tile with a system agent when the tile takes one
// (initWithSystemAgent:), plays touches on it and follows what happened, in order: trace
// points written, camera pre-warms requested and apps opened.
//
//   kr::hosts::PluginHost plugins(kr::controlpanel::tileRequirement(), kr::controlpanel::tileChecks());
//   plugins.loadBundles(kr::hosts::pluginsFolder(staging, kr::controlpanel::kHostName));
//   for (const auto& plugin : plugins.loadedPlugins())
//     if (auto lines = kr::controlpanel::playInteractions(plugin.principalClass)) ...
//
// The lines are raw text: whoever prints them escapes them. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/plugins/PluginHost.h"
#include "runtime/KRClass.h"
#include "support/Result.h"

namespace kr::controlpanel {

// The panel's plug-ins folder: plugins/control-panel.
inline constexpr std::string_view kHostName = "control-panel";

KR_EXPORT kr::hosts::ClassRequirement tileRequirement();
// Refuses a bundle whose "host" entry "applicationIdentifier", the app that an app-launcher tile
// opens, is there but not a string of text.
KR_EXPORT kr::hosts::PluginHost::Checks tileChecks();

// "trace point 0x2B900024: class 0x2B, subclass 0x90, event code 9, a single moment; arguments 0 0 0 0"
KR_EXPORT std::string describeTracePoint(uint32_t code, const uint64_t (&arguments)[4]);

// Follows, while it lives, the trace points, the camera pre-warm requests and the apps opened,
// in the order they happened, one line each.
class KR_EXPORT InteractionTimeline {
 public:
  InteractionTimeline();
  ~InteractionTimeline();
  InteractionTimeline(const InteractionTimeline&) = delete;
  InteractionTimeline& operator=(const InteractionTimeline&) = delete;

  // What happened since the last call, oldest first.
  std::vector<std::string> take();

 private:
  struct Record;
  Record* record_;
  uint64_t tracePointObserver_ = 0;
  uint64_t effectObserver_ = 0;
};

// Makes a tile of `tileClass` with a recording system agent and plays: an interaction began, a
// tap, a tap without a beginning, two beginnings in a row; then tells what each one did. Fails
// when the class makes no tile.
KR_EXPORT kr::Result<std::vector<std::string>> playInteractions(KRClass* tileClass);

}  // namespace kr::controlpanel
