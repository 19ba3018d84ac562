/*
 * Defines the control panel's tile protocols for the runtime: for each, the protocol it refines
 * and the methods that an adopter must or may have. The internal tile protocol builds on the plain
 * one, so its adopters owe contentViewController too, while both methods it adds are optional and
 * a sender can't count on them.
 */
#include "controlpanel/ContentModule.h"

#include "controlpanel/ZPHContentModuleContext.h"
#include "runtime/RootMessages.h"
#include "toolkit/VTViewController.h"

// These two list no methods. They mark the role of a view controller, and the properties of
// ZPHContentModule below name them as what their values conform to.
KR_PROTOCOL(ZPHContentModuleContentViewController, kr::baseProtocol(KR_PROTOCOL_GETTER(KRObject)))
KR_PROTOCOL(ZPHContentModuleBackgroundViewController, kr::baseProtocol(KR_PROTOCOL_GETTER(KRObject)))

KR_PROTOCOL(ZPHContentModule, kr::baseProtocol(KR_PROTOCOL_GETTER(KRObject)),
            kr::requiredInstanceMethod(sel::contentViewController),
            kr::optionalInstanceMethod(sel::setContentModuleContext_),
            kr::optionalInstanceMethod(sel::backgroundViewController),
            kr::protocolProperty(kr::readOnlyProperty("contentViewController", sel::contentViewController)
                                     .nonatomic()
                                     .conformingTo(KR_PROTOCOL_GETTER(ZPHContentModuleContentViewController))),
            kr::protocolProperty(kr::readOnlyProperty("backgroundViewController", sel::backgroundViewController)
                                     .nonatomic()
                                     .conformingTo(KR_PROTOCOL_GETTER(ZPHContentModuleBackgroundViewController))))

KR_PROTOCOL(ZPHInternalContentModule, kr::baseProtocol(KR_PROTOCOL_GETTER(ZPHContentModule)),
            kr::optionalInstanceMethod(sel::initWithSystemAgent_), kr::optionalInstanceMethod(sel::didBeginInteraction))

KR_PROTOCOL(ZPHZephelSystemAgent, kr::baseProtocol(KR_PROTOCOL_GETTER(KRObject)),
            kr::requiredInstanceMethod(sel::openApplicationWithBundleIdentifier_))
