#include "notifications/HQNotification.h"

#include "notifications/HQNotificationResponse.h"
#include "runtime/ClassDefinition.h"
#include "runtime/RootMessages.h"

namespace {

template <class T>
kr::Strong<T> allocate() {
  return kr::objectCast<T>(kr::send(T::classObject(), sel::alloc));
}

}  // namespace

kr::Strong<HQNotificationContent> HQNotificationContent::make(KRString* title, KRString* body, KRDictionary* userInfo) {
  kr::Strong<HQNotificationContent> content = allocate<HQNotificationContent>();
  content->title_ = title;
  content->body_ = body;
  content->userInfo_ = userInfo;
  return content;
}

kr::Strong<HQNotificationRequest> HQNotificationRequest::make(KRString* identifier, HQNotificationContent* content) {
  kr::Strong<HQNotificationRequest> request = allocate<HQNotificationRequest>();
  request->identifier_ = identifier;
  request->content_ = content;
  return request;
}

kr::Strong<HQNotification> HQNotification::make(HQNotificationRequest* request) {
  kr::Strong<HQNotification> notification = allocate<HQNotification>();
  notification->request_ = request;
  return notification;
}

kr::Strong<HQNotificationResponse> HQNotificationResponse::make(HQNotification* notification,
                                                                KRString* actionIdentifier) {
  kr::Strong<HQNotificationResponse> response = allocate<HQNotificationResponse>();
  response->notification_ = notification;
  response->actionIdentifier_ = actionIdentifier;
  return response;
}

KR_CLASS(HQNotificationContent, KRObject, kr::instanceMethod<&HQNotificationContent::title>(sel::title),
         kr::instanceMethod<&HQNotificationContent::body>(sel::body),
         kr::instanceMethod<&HQNotificationContent::userInfo>(sel::userInfo))
KR_CLASS(HQNotificationRequest, KRObject, kr::instanceMethod<&HQNotificationRequest::identifier>(sel::identifier),
         kr::instanceMethod<&HQNotificationRequest::content>(sel::content))
KR_CLASS(HQNotification, KRObject, kr::instanceMethod<&HQNotification::request>(sel::request))
KR_CLASS(HQNotificationResponse, KRObject,
         kr::instanceMethod<&HQNotificationResponse::notification>(sel::notification),
         kr::instanceMethod<&HQNotificationResponse::actionIdentifier>(sel::actionIdentifier))
