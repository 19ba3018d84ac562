#include "messages/TBMessagesAppViewController.h"

#include "runtime/ClassDefinition.h"
#include "runtime/Send.h"

struct TBMessagesAppViewControllerMembers {
  static constexpr auto presentationStyle = &TBMessagesAppViewController::presentationStyle_;
};

void TBMessagesAppViewController::requestPresentationStyle(uint64_t style) {
  // Sent by name, so that a subclass's override answers.
  kr::send(this, sel::willTransitionToPresentationStyle_, style);
  presentationStyle_ = style;
  kr::send(this, sel::didTransitionToPresentationStyle_, style);
}

KR_CLASS(TBMessagesAppViewController, VTViewController,
         kr::instanceVariable<TBMessagesAppViewControllerMembers::presentationStyle>("_presentationStyle"),
         kr::instanceMethod<&TBMessagesAppViewController::presentationStyle>(sel::presentationStyle),
         kr::instanceMethod<&TBMessagesAppViewController::requestPresentationStyle>(sel::requestPresentationStyle_),
         kr::instanceMethod<&TBMessagesAppViewController::willTransitionToPresentationStyle>(
             sel::willTransitionToPresentationStyle_),
         kr::instanceMethod<&TBMessagesAppViewController::didTransitionToPresentationStyle>(
             sel::didTransitionToPresentationStyle_),
         kr::declaredProperty(kr::readOnlyProperty("presentationStyle", sel::presentationStyle)
                                  .nonatomic()
                                  .storedIn("_presentationStyle")))
