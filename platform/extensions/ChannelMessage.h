// The messages of the extension channel: one JSON object per line (docs/extension-channel.md).
//
//   host -> program   {"id": 7, "method": "didReceiveNotification:", "arguments": [...]}
//                     {"id": 8, "method": "hostInterface", "target": "class"}
//                     {"id": 9, "method": "handleIntent:completion:", "target": {"object": 12}, ...}
//   program -> host   {"id": 7, "result": null}
//                     {"id": 9, "error": {"code": "unknownMethod", "message": "..."}}
//                     {"effect": "presentation", "sequence": 12, ...}
//
// A line holds at most kMaximumMessageSize bytes before its line feed. decodeRequest checks a
// request line and nothing beyond its form: the method and its arguments are the runtime's to
// check. Pure functions, safe on any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "system/Effect.h"
#include "extensions/RequestMethod.h"
#include "runtime/Export.h"

namespace kr {

inline constexpr std::size_t kMaximumMessageSize = 1024 * 1024;

// The codes of error answers.
namespace channel_error {
inline constexpr std::string_view kMalformedMessage = "malformedMessage";
inline constexpr std::string_view kMessageTooLarge = "messageTooLarge";
inline constexpr std::string_view kUnknownMethod = "unknownMethod";
inline constexpr std::string_view kNotImplemented = "notImplemented";
inline constexpr std::string_view kWrongArgumentCount = "wrongArgumentCount";
inline constexpr std::string_view kWrongArgumentKind = "wrongArgumentKind";
inline constexpr std::string_view kMethodTypeMismatch = "methodTypeMismatch";
inline constexpr std::string_view kNoPrincipal = "noPrincipal";
inline constexpr std::string_view kUnknownObject = "unknownObject";
inline constexpr std::string_view kUnencodableResult = "unencodableResult";
}  // namespace channel_error

struct ChannelRequest {
  nlohmann::json id;  // an integer or a string
  std::string method;
  RequestTarget target = RequestTarget::Object;
  // With the target {"object": id}: the id of an object that an earlier answer handed out.
  std::optional<uint64_t> object;
  nlohmann::json arguments = nlohmann::json::array();
};

struct ChannelError {
  nlohmann::json id;  // the request's id when it could be read, else null
  std::string_view code;
  std::string message;
};

// The request on `line`, or nullopt with `error` saying what is wrong with it.
KR_EXPORT std::optional<ChannelRequest> decodeRequest(std::string_view line, ChannelError& error);

KR_EXPORT nlohmann::json resultAnswer(const nlohmann::json& id, nlohmann::json result);
KR_EXPORT nlohmann::json errorAnswer(const ChannelError& error);
KR_EXPORT nlohmann::json effectMessage(const Effect& effect);

// One line of the channel, without its line feed; text that is not UTF-8 is replaced, never thrown.
KR_EXPORT std::string messageLine(const nlohmann::json& message);

}  // namespace kr
