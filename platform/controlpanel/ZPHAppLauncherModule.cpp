/*
 * Implements a control-panel tile that opens one app. Initialization reads the app's identifier
 * from the bundle that holds the object's class, and initWithSystemAgent: adds the agent on top of
 * that; a tap later sends the agent the identifier. When either is missing, or the agent answers
 * false, the tap ends in an error line in the log. The content view controller is independent of
 * this: it is made on first request and then kept.
 */
#include "controlpanel/ZPHAppLauncherModule.h"

#include <nlohmann/json.hpp>

#include "base/KRBundle.h"
#include "runtime/ClassDefinition.h"
#include "runtime/RootMessages.h"
#include "system/Log.h"

// The view controller that shows an app-launcher tile; its instances are plain VTViewControllers.
KR_UNTYPED_CLASS(ZPHAppLauncherContentViewController, "ZPHAppLauncherContentViewController", hidden,
                 &VTViewController::classObject,
                 kr::conformsTo(KR_PROTOCOL_GETTER(ZPHContentModuleContentViewController)))

namespace {

KRLog* tilesLog() {
  // The static keeps a bare pointer, while the strong reference made ends with the lambda; making
  // the log immortal keeps that pointer valid. The language runs the initializer once, even when
  // threads arrive together.
  static KRLog* const log = [] {
    kr::Strong<KRLog> made = kr::logCreate("com.quorvane.controlpanel", "tiles");
    kr::makeImmortal(made.get());
    return made.get();
  }();
  return log;
}

// The "applicationIdentifier" host entry of the bundle that holds `cls`, or null.
kr::Strong<KRString> applicationIdentifierOfBundle(KRClass* cls) {
  KRBundle* bundle = kr::send(KRBundle::classObject(), sel::bundleForClass_, cls);
  if (!bundle) return nullptr;
  auto entry = bundle->hostEntries().find("applicationIdentifier");
  // An entry of another kind, such as a number, counts as no application; without the is_string
  // test, get<std::string> would throw on it.
  if (entry == bundle->hostEntries().end() || !entry->is_string()) return nullptr;
  return KRString::make(entry->get<std::string>());
}

}  // namespace

// As a friend of the tile class, this struct can name its private fields, both in the initializers
// and in the member pointers that the class registration takes.
struct ZPHAppLauncherModuleMembers {
  static KRObject* init(ZPHAppLauncherModule* self) {
    if (!kr::sendSuper(self, ZPHAppLauncherModule::classObject(), sel::init)) return nullptr;
    // The class is the object's own, not ZPHAppLauncherModule, so a subclass that lives in another
    // bundle gets the app which that bundle names.
    self->applicationIdentifier_ = applicationIdentifierOfBundle(self->isa());
    return self;
  }

  static KRObject* initWithSystemAgent(ZPHAppLauncherModule* self, KRObject* systemAgent) {
    // The agent is held before init is sent, so it stays alive whatever a subclass's init does;
    // the move then passes that reference on to the field.
    kr::Strong<KRObject> heldAgent = systemAgent;
    if (!kr::send(self, sel::init)) return nullptr;
    self->systemAgent_ = std::move(heldAgent);
    return self;
  }

  static constexpr auto applicationIdentifierVariable = &ZPHAppLauncherModule::applicationIdentifier_;
  static constexpr auto systemAgentVariable = &ZPHAppLauncherModule::systemAgent_;
};

VTViewController* ZPHAppLauncherModule::contentViewController() {
  // The test takes no lock and relies on the tile staying on one thread.
  if (!contentViewController_) {
    kr::Strong<KRObject> made = kr::send(KR_CLASS_GETTER(ZPHAppLauncherContentViewController)(), sel::alloc);
    // The cast holds because the class is registered above with VTViewController as its
    // superclass.
    contentViewController_ = kr::Strong<VTViewController>(static_cast<VTViewController*>(kr::send(made, sel::init)));
  }
  return contentViewController_;
}

void ZPHAppLauncherModule::handleTapWithTouchType(int64_t) {
  // Asked by name, so that a subclass's answer counts.
  kr::Strong<KRString> identifier = kr::send(this, sel::applicationIdentifier);
  KRLog* log = tilesLog();
  // A tile that lacks both is logged as having no application, since the message looks at the
  // identifier alone.
  if (!identifier || !systemAgent_) {
    if (kr::logEnabled(log, kr::LogLevel::Error))
      kr::logWrite(log, kr::LogLevel::Error, "%{public}s was tapped but has %{public}s to open it with",
                   isa()->name(), identifier ? "no system agent" : "no application");
    return;
  }
  // The open request stands first in the condition so that it is sent whatever the log level; with
  // the operands swapped, no app would open while error logging is off.
  if (!kr::send(systemAgent_, sel::openApplicationWithBundleIdentifier_, identifier.get()) &&
      kr::logEnabled(log, kr::LogLevel::Error))
    kr::logWrite(log, kr::LogLevel::Error, "The system agent did not open %{public}@", identifier.get());
}

KR_CLASS(ZPHAppLauncherModule, KRObject, kr::conformsTo(KR_PROTOCOL_GETTER(ZPHInternalContentModule)),
         kr::instanceVariable<ZPHAppLauncherModuleMembers::applicationIdentifierVariable>("_applicationIdentifier"),
         kr::instanceVariable<ZPHAppLauncherModuleMembers::systemAgentVariable>("_systemAgent"),
         kr::instanceMethod<&ZPHAppLauncherModuleMembers::init>(sel::init),
         kr::instanceMethod<&ZPHAppLauncherModuleMembers::initWithSystemAgent>(sel::initWithSystemAgent_),
         kr::instanceMethod<&ZPHAppLauncherModule::applicationIdentifier>(sel::applicationIdentifier),
         kr::instanceMethod<&ZPHAppLauncherModule::contentViewController>(sel::contentViewController),
         kr::instanceMethod<&ZPHAppLauncherModule::backgroundViewController>(sel::backgroundViewController),
         kr::instanceMethod<&ZPHAppLauncherModule::setContentModuleContext>(sel::setContentModuleContext_),
         kr::instanceMethod<&ZPHAppLauncherModule::didBeginInteraction>(sel::didBeginInteraction),
         kr::instanceMethod<&ZPHAppLauncherModule::handleTapWithTouchType>(sel::handleTapWithTouchType_),
         kr::declaredProperty(kr::readOnlyProperty("applicationIdentifier", sel::applicationIdentifier)
                                  .nonatomic()
                                  .copied()
                                  .storedIn("_applicationIdentifier")),
         kr::declaredProperty(kr::readOnlyProperty("contentViewController", sel::contentViewController)
                                  .nonatomic()
                                  .conformingTo(KR_PROTOCOL_GETTER(ZPHContentModuleContentViewController))),
         kr::declaredProperty(kr::readOnlyProperty("backgroundViewController", sel::backgroundViewController)
                                  .nonatomic()
                                  .conformingTo(KR_PROTOCOL_GETTER(ZPHContentModuleBackgroundViewController))))
