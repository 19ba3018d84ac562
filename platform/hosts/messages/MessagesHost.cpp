#include "hosts/messages/MessagesHost.h"

#include <limits>

#include "hosts/plugins/PluginHost.h"
#include "messages/FilterPicker.h"
#include "messages/TBMessagesAppViewController.h"
#include "runtime/Autorelease.h"
#include "runtime/ClassDefinition.h"
#include "runtime/Introspection.h"
#include "runtime/RootMessages.h"
#include "runtime/Weak.h"

namespace {

// The app's filter-picker presentation delegate: when told, it reads the controller's layout style.
class MessagesAppPickerDelegate : public KRObject {
  KR_OBJECT(MessagesAppPickerDelegate);

 public:
  void filterPickerPresentationModeDidChange() {
    kr::Strong<KRObject> controller = controller_.load();
    seen_.push_back(kr::send(controller, sel::layoutPresentationStyle));
  }
  void watch(KRObject* controller) { controller_ = controller; }
  // The layout styles read since the last call, oldest first.
  std::vector<uint64_t> takeSeen() { return std::exchange(seen_, {}); }

 private:
  kr::Weak<KRObject> controller_;
  std::vector<uint64_t> seen_;
};

std::string styleName(uint64_t style) {
  switch (style) {
    case TBMessagesAppPresentationStyleCompact: return "0 (compact)";
    case TBMessagesAppPresentationStyleExpanded: return "1 (expanded)";
    case TBMessagesAppPresentationStyleTranscript: return "2 (transcript)";
    default: return std::to_string(style);
  }
}

}  // namespace

KR_CLASS(MessagesAppPickerDelegate, KRObject,
         kr::conformsTo(KR_PROTOCOL_GETTER(GlintFilterPickerPresentationDelegate)),
         kr::instanceMethod<&MessagesAppPickerDelegate::filterPickerPresentationModeDidChange>(
             sel::filterPickerPresentationModeDidChange))

namespace kr::messages {

kr::hosts::ClassRequirement pickerHostRequirement() {
  return {TBMessagesAppViewController::classObject(), KR_PROTOCOL_OBJECT(GlintoraFilterPickerHost)};
}

std::vector<TransitionStep> sampleSteps() {
  return {{TBMessagesAppPresentationStyleExpanded, false},
          {TBMessagesAppPresentationStyleExpanded, false},
          {TBMessagesAppPresentationStyleTranscript, false},
          {0, true},
          {TBMessagesAppPresentationStyleExpanded, false},
          {std::numeric_limits<uint64_t>::max(), false}};
}

std::vector<std::string> describeProperties(KRClass* controllerClass) {
  std::vector<std::string> lines;
  for (const kr::PropertyDescription& property : kr::ownProperties(controllerClass)) {
    std::string type = property.type;
    if (!property.protocolName.empty()) type += " <" + property.protocolName + ">";
    lines.push_back(property.name + ": " + type + ", " + property.attributesText());
  }
  return lines;
}

kr::Result<std::vector<std::string>> playTransitions(KRClass* controllerClass, const std::vector<TransitionStep>& steps) {
  std::vector<std::string> lines;
  kr::Result<kr::Strong<KRObject>> made = kr::hosts::makePrincipalObject(controllerClass);
  if (!made) return kr::Failure{controllerClass ? controllerClass->name() : "", made.error().reason};
  KRObject* controller = made->get();
  auto layout = [&] { return std::to_string(kr::send(controller, sel::layoutPresentationStyle)); };

  kr::Strong<MessagesAppPickerDelegate> delegate = kr::create<MessagesAppPickerDelegate>();
  delegate->watch(controller);
  kr::send(controller, sel::setFilterPickerPresentationDelegate_, delegate.get());
  lines.push_back(std::string("A new ") + controllerClass->name() + ": layoutPresentationStyle " + layout() +
                  "; the app gives it a presentation delegate");
  for (const TransitionStep& step : steps) {
    kr::AutoreleaseScope scope;
    if (step.dropDelegate) {
      kr::Weak<MessagesAppPickerDelegate> watched = delegate.get();
      delegate = nullptr;
      lines.push_back(std::string("The app lets go of the delegate; filterPickerPresentationDelegate now reads ") +
                      (kr::send(controller, sel::filterPickerPresentationDelegate) ? "it still" : "null"));
      continue;
    }
    kr::send(controller, sel::requestPresentationStyle_, step.style);
    std::string line = "To style " + styleName(step.style) + ": ";
    std::vector<uint64_t> seen = delegate ? delegate->takeSeen() : std::vector<uint64_t>{};
    if (seen.empty()) line += "no delegate was told";
    for (size_t i = 0; i < seen.size(); ++i)
      line += (i ? ", then read " : "the delegate was told and read layoutPresentationStyle ") + std::to_string(seen[i]);
    lines.push_back(line + "; layoutPresentationStyle now reads " + layout());
  }
  return lines;
}

}  // namespace kr::messages
