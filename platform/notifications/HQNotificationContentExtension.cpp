#include "notifications/HQNotificationContentExtension.h"

#include <string>

#include "extensions/ExtensionPoint.h"
#include "extensions/RequestMethod.h"
#include "runtime/ClassDefinition.h"
#include "runtime/Introspection.h"
#include "runtime/RootMessages.h"

KR_PROTOCOL(HQNotificationContentExtension, kr::baseProtocol(KR_PROTOCOL_GETTER(KRObject)),
            kr::requiredInstanceMethod(sel::didReceiveNotification_),
            kr::optionalInstanceMethod(sel::didReceiveNotificationResponse_completionHandler_),
            kr::optionalInstanceMethod(sel::mediaPlay), kr::optionalInstanceMethod(sel::mediaPause),
            kr::optionalInstanceMethod(sel::mediaPlayPauseButtonType),
            kr::optionalInstanceMethod(sel::mediaPlayPauseButtonFrame),
            kr::optionalInstanceMethod(sel::mediaPlayPauseButtonTintColor))

KR_CLASS(HQNotificationContentHostViewController, VTViewController)

KR_EXTENSION_REQUESTS(notificationContent, kr::objectRequest(sel::didReceiveNotification_),
                      kr::objectRequest(sel::didReceiveNotificationResponse_completionHandler_),
                      kr::objectRequest(sel::mediaPlay), kr::objectRequest(sel::mediaPause),
                      kr::objectRequest(sel::mediaPlayPauseButtonType),
                      kr::objectRequest(sel::mediaPlayPauseButtonFrame),
                      kr::objectRequest(sel::mediaPlayPauseButtonTintColor))

namespace {

kr::Result<void> acceptsContentViewController(KRClass* cls) {
  if (!cls->isSubclassOfClass(VTViewController::classObject()))
    return kr::Failure{"", "it does not derive from VTViewController"};
  if (!kr::classConformsTo(cls, KR_PROTOCOL_OBJECT(HQNotificationContentExtension)))
    return kr::Failure{"", "it does not adopt HQNotificationContentExtension"};
  return {};
}

// The host's view controller shows the content view controller at once, without animation.
kr::Strong<KRObject> presentContentViewController(KRObject* principal) {
  kr::Strong<HQNotificationContentHostViewController> host = kr::create<HQNotificationContentHostViewController>();
  kr::send(host, sel::view);
  kr::send(host, sel::presentViewController_animated_completion_, static_cast<VTViewController*>(principal), false,
           nullptr);
  return host;
}

}  // namespace

KR_EXTENSION_POINT(notificationContent,
                   {kr::kNotificationContentExtensionPoint, &acceptsContentViewController, &presentContentViewController})
