// The notification objects as values of the extension channel (see HQNotification.h).
#include "extensions/ValueCodec.h"
#include "notifications/HQNotification.h"
#include "notifications/HQNotificationResponse.h"

namespace {

// A member that holds a nested description without "$object": an object, null, or absent.
const nlohmann::json* nestedDescription(const nlohmann::json& description, const char* key, kr::ValueReader& reader) {
  auto found = description.find(key);
  if (found == description.end() || found->is_null()) return nullptr;
  if (!found->is_object()) {
    reader.failAt(key, "expected an object or null");
    return nullptr;
  }
  return &*found;
}

kr::Strong<HQNotificationContent> readContent(const nlohmann::json& description, kr::ValueReader& reader) {
  if (!reader.checkMembers(description, {"title", "body", "userInfo"})) return nullptr;
  kr::Strong<KRString> title = reader.readMemberOf<KRString>(description, "title");
  kr::Strong<KRString> body = reader.readMemberOf<KRString>(description, "body");
  kr::Strong<KRDictionary> userInfo = reader.readMemberOf<KRDictionary>(description, "userInfo");
  if (reader.failed()) return nullptr;
  return HQNotificationContent::make(title, body, userInfo);
}

kr::Strong<HQNotificationRequest> readRequest(const nlohmann::json& description, kr::ValueReader& reader) {
  if (!reader.checkMembers(description, {"identifier", "content"})) return nullptr;
  kr::Strong<KRString> identifier = reader.readMemberOf<KRString>(description, "identifier");
  kr::Strong<HQNotificationContent> content;
  if (const nlohmann::json* nested = nestedDescription(description, "content", reader)) {
    reader.enter(".content");
    content = readContent(*nested, reader);
    reader.leave();
  }
  if (reader.failed()) return nullptr;
  return HQNotificationRequest::make(identifier, content);
}

kr::Strong<HQNotification> readNotification(const nlohmann::json& description, kr::ValueReader& reader) {
  if (!reader.checkMembers(description, {"request"})) return nullptr;
  kr::Strong<HQNotificationRequest> request;
  if (const nlohmann::json* nested = nestedDescription(description, "request", reader)) {
    reader.enter(".request");
    request = readRequest(*nested, reader);
    reader.leave();
  }
  if (reader.failed()) return nullptr;
  return HQNotification::make(request);
}

kr::Strong<KRObject> decodeNotification(const nlohmann::json& description, kr::ValueReader& reader) {
  return readNotification(description, reader);
}

nlohmann::json encodeNotification(const KRObject* object, kr::ValueWriter& writer) {
  const auto* notification = static_cast<const HQNotification*>(object);
  const HQNotificationRequest* request = notification->request();
  if (!request) return {{"request", nullptr}};
  nlohmann::json content = nullptr;
  if (const HQNotificationContent* parts = request->content())
    content = {{"title", writer.write(parts->title())},
               {"body", writer.write(parts->body())},
               {"userInfo", writer.write(parts->userInfo())}};
  return {{"request", {{"identifier", writer.write(request->identifier())}, {"content", std::move(content)}}}};
}

kr::Strong<KRObject> decodeResponse(const nlohmann::json& description, kr::ValueReader& reader) {
  if (!reader.checkMembers(description, {"notification", "actionIdentifier"})) return nullptr;
  kr::Strong<HQNotification> notification = reader.readMemberOf<HQNotification>(description, "notification");
  kr::Strong<KRString> action = reader.readMemberOf<KRString>(description, "actionIdentifier");
  if (reader.failed()) return nullptr;
  return HQNotificationResponse::make(notification, action);
}

nlohmann::json encodeResponse(const KRObject* object, kr::ValueWriter& writer) {
  const auto* response = static_cast<const HQNotificationResponse*>(object);
  return {{"notification", writer.write(response->notification())},
          {"actionIdentifier", writer.write(response->actionIdentifier())}};
}

}  // namespace

KR_OBJECT_KIND(notification, {"notification", &decodeNotification, &HQNotification::classObject, &encodeNotification})
KR_OBJECT_KIND(notificationResponse,
               {"notificationResponse", &decodeResponse, &HQNotificationResponse::classObject, &encodeResponse})
