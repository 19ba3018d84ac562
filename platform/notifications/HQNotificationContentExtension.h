// HQNotificationContentExtension: the protocol of a notification content view, the view
// controller that a notification-content extension program shows for each notification.
//
// The extension runtime makes the program's principal view controller, which must derive from
// VTViewController and adopt this protocol, has the host's own view controller present it (so
// that its presentingViewController is the host's), and sends it didReceiveNotification: for
// each notification that it is to show. The optional members answer the host's media controls;
// a request for one that the principal does not implement is answered as an error, never sent.
// The extension point is named "notification-content" in the program's property list.
#pragma once

#include <cstdint>

#include "notifications/HQNotification.h"
#include "notifications/HQNotificationResponse.h"
#include "runtime/Closure.h"
#include "runtime/KRProtocol.h"
#include "runtime/Message.h"
#include "base/Geometry.h"
#include "toolkit/VTColor.h"
#include "toolkit/VTViewController.h"

KR_MESSAGE(didReceiveNotification_, "didReceiveNotification:", void(HQNotification*));
KR_MESSAGE(didReceiveNotificationResponse_completionHandler_, "didReceiveNotificationResponse:completionHandler:",
           void(HQNotificationResponse*, KRClosure<void(uint64_t)>*));
KR_MESSAGE(mediaPlay, "mediaPlay", void());
KR_MESSAGE(mediaPause, "mediaPause", void());
KR_MESSAGE(mediaPlayPauseButtonType, "mediaPlayPauseButtonType", uint64_t());
KR_MESSAGE(mediaPlayPauseButtonFrame, "mediaPlayPauseButtonFrame", KRRect());
KR_MESSAGE(mediaPlayPauseButtonTintColor, "mediaPlayPauseButtonTintColor", VTColor*());

KR_DECLARE_PROTOCOL(HQNotificationContentExtension);

// The host's own view controller, which presents the content view controller.
class KR_EXPORT HQNotificationContentHostViewController : public VTViewController {
  KR_OBJECT(HQNotificationContentHostViewController);

 protected:
  HQNotificationContentHostViewController() = default;
};

namespace kr {
inline constexpr const char* kNotificationContentExtensionPoint = "notification-content";
}
