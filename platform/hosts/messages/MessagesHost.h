// The messaging app's side of its camera-filter picker plug-ins. A plug-in's principal class is
// a TBMessagesAppViewController that adopts GlintoraFilterPickerHost; the app makes the
// controller, gives it a filter-picker presentation delegate of its own, moves it through
// presentation styles and notes what the delegate read each time it was told.
//
//   kr::hosts::PluginHost plugins(kr::messages::pickerHostRequirement());
//   plugins.loadBundles(kr::hosts::pluginsFolder(staging, kr::messages::kHostName));
//   for (const auto& plugin : plugins.loadedPlugins())
//     if (auto lines = kr::messages::playTransitions(plugin.principalClass, kr::messages::sampleSteps()))
//       for (const std::string& line : *lines) puts(kr::printable(line).c_str());
//
// The lines are raw text: whoever prints them escapes them. Main thread only, like the
// controllers themselves.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/plugins/PluginHost.h"
#include "runtime/KRClass.h"
#include "support/Result.h"

namespace kr::messages {

// The app's plug-ins folder: plugins/messages.
inline constexpr std::string_view kHostName = "messages";

KR_EXPORT kr::hosts::ClassRequirement pickerHostRequirement();

// One step of a play: move the controller to `style`, or, with dropDelegate, let the app's last
// hold on the delegate go (the controller holds it only weakly).
struct TransitionStep {
  uint64_t style = 0;
  bool dropDelegate = false;
};

// Compact to expanded, expanded again, transcript, the delegate dropped, expanded once more,
// then the greatest style value.
KR_EXPORT std::vector<TransitionStep> sampleSteps();

// The controller class's declared properties, one line each: "isExpanded: B, assign, nonatomic, ...".
KR_EXPORT std::vector<std::string> describeProperties(KRClass* controllerClass);

// Makes a controller of `controllerClass` (alloc, init), sets a new delegate, plays `steps`
// and tells, line by line, what the delegate read when it was told, or that no one was told;
// fails when the class makes no controller.
KR_EXPORT kr::Result<std::vector<std::string>> playTransitions(KRClass* controllerClass, const std::vector<TransitionStep>& steps);

}  // namespace kr::messages
