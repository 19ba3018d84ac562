// ZPHAppLauncherModule: a control-panel tile that opens an app when it is tapped.
//
// The app is the one that the tile's bundle names in its property list, as the host entry
// "applicationIdentifier" ("host": {"applicationIdentifier": "com.quorvane.camera"}); a tile
// whose bundle names none has no application identifier (null). A tap asks the system agent
// that the tile was made with (initWithSystemAgent:) to open that app; a tile made without an
// agent, or without an app, opens nothing and says so in the log (com.quorvane.controlpanel:tiles).
// The tile holds its agent strongly. The content view controller is made on first use; there is
// no background view controller. The beginning of an interaction does nothing here.
// Tiles belong to the control panel's main thread.
#pragma once

#include <cstdint>

#include "base/KRString.h"
#include "controlpanel/ContentModule.h"
#include "controlpanel/ZPHContentModuleContext.h"
#include "runtime/KRObject.h"
#include "runtime/Message.h"
#include "runtime/Strong.h"
#include "toolkit/VTViewController.h"

KR_MESSAGE(applicationIdentifier, "applicationIdentifier", KRString*());
KR_MESSAGE(handleTapWithTouchType_, "handleTapWithTouchType:", void(int64_t touchType));

class KR_EXPORT ZPHAppLauncherModule : public KRObject {
  KR_OBJECT(ZPHAppLauncherModule);

 public:
  KRString* applicationIdentifier() const { return applicationIdentifier_; }
  KRObject* systemAgent() const { return systemAgent_; }
  VTViewController* contentViewController();
  VTViewController* backgroundViewController() const { return nullptr; }
  void setContentModuleContext(ZPHContentModuleContext* context) { context_ = context; }
  void didBeginInteraction() {}
  void handleTapWithTouchType(int64_t touchType);

 protected:
  ZPHAppLauncherModule() = default;

 private:
  friend struct ZPHAppLauncherModuleMembers;
  kr::Strong<KRString> applicationIdentifier_;
  kr::Strong<KRObject> systemAgent_;
  kr::Strong<VTViewController> contentViewController_;
  kr::Strong<ZPHContentModuleContext> context_;
};
