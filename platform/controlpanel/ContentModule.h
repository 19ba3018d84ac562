// The control panel's tile protocols. A tile (content module) gives the panel the view
// controller that shows it (ZPHContentModule); a tile of the system itself
// (ZPHInternalContentModule) may also be made with the panel's system agent and hear when the
// user begins to interact with it, before the touch ends in a tap. The system agent
// (ZPHZephelSystemAgent) does what a tile may not do itself, such as opening an app.
#pragma once

#include <cstdint>

#include "base/KRString.h"
#include "runtime/KRObject.h"
#include "runtime/KRProtocol.h"
#include "runtime/Message.h"

class VTViewController;
class ZPHContentModuleContext;

KR_MESSAGE(contentViewController, "contentViewController", VTViewController*());
KR_MESSAGE(setContentModuleContext_, "setContentModuleContext:", void(ZPHContentModuleContext*));
KR_MESSAGE(backgroundViewController, "backgroundViewController", VTViewController*());
KR_MESSAGE(initWithSystemAgent_, "initWithSystemAgent:", KRObject*(KRObject* systemAgent));
KR_MESSAGE(didBeginInteraction, "didBeginInteraction", void());
KR_MESSAGE(openApplicationWithBundleIdentifier_, "openApplicationWithBundleIdentifier:",
           bool(KRString* bundleIdentifier));

// Refines KRObject: requires contentViewController; setContentModuleContext: and
// backgroundViewController are optional. Declares contentViewController and
// backgroundViewController as read-only, nonatomic properties.
KR_DECLARE_PROTOCOL(ZPHContentModule);
// Refines ZPHContentModule: initWithSystemAgent: and didBeginInteraction, both optional.
KR_DECLARE_PROTOCOL(ZPHInternalContentModule);
// What the view controllers that a tile hands the panel adopt.
KR_DECLARE_PROTOCOL(ZPHContentModuleContentViewController);
KR_DECLARE_PROTOCOL(ZPHContentModuleBackgroundViewController);
// Refines KRObject: requires openApplicationWithBundleIdentifier:, true when the app was opened.
KR_DECLARE_PROTOCOL(ZPHZephelSystemAgent);
