// The messages of the extension channel: JSON-RPC 2.0, one message per line
// (docs/extension-channel.md).
//
//   host -> program   {"jsonrpc": "2.0", "id": 7, "method": "didReceiveNotification:", "params": [...]}
//                     {"jsonrpc": "2.0", "id": 8, "method": "class/hostInterface"}
//                     {"jsonrpc": "2.0", "id": 9, "method": "object/12/handleIntent:completion:", "params": [...]}
//   program -> host   {"jsonrpc": "2.0", "id": 7, "result": null}
//                     {"jsonrpc": "2.0", "id": 9, "error": {"code": -32601, "message": "...",
//                                                        "data": {"problem": "unknownMethod"}}}
//                     {"jsonrpc": "2.0", "method": "effect/presentation", "params": {"sequence": 12, ...}}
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

#include "extensions/RequestMethod.h"
#include "runtime/Export.h"
#include "system/Effect.h"

namespace kr {

inline constexpr std::size_t kMaximumMessageSize = 1024 * 1024;

// What an error answer says went wrong: the JSON-RPC code, and the name of the problem that its
// "data" carries, so that two problems of one standard code stay apart.
struct ChannelProblem {
  int code;
  std::string_view name;
};

namespace channel_error {
// The standard codes.
inline constexpr ChannelProblem kNotJSON{-32700, "malformedMessage"};
inline constexpr ChannelProblem kMalformedMessage{-32600, "malformedMessage"};
inline constexpr ChannelProblem kUnknownMethod{-32601, "unknownMethod"};
inline constexpr ChannelProblem kNotImplemented{-32601, "notImplemented"};
inline constexpr ChannelProblem kWrongArgumentCount{-32602, "wrongArgumentCount"};
inline constexpr ChannelProblem kWrongArgumentKind{-32602, "wrongArgumentKind"};
// Ours, in the range that JSON-RPC leaves to servers.
inline constexpr ChannelProblem kMessageTooLarge{-32000, "messageTooLarge"};
inline constexpr ChannelProblem kMethodTypeMismatch{-32001, "methodTypeMismatch"};
inline constexpr ChannelProblem kClassNotAllowed{-32002, "classNotAllowed"};
inline constexpr ChannelProblem kNoPrincipal{-32003, "noPrincipal"};
inline constexpr ChannelProblem kUnencodableResult{-32004, "unencodableResult"};
inline constexpr ChannelProblem kUnknownObject{-32005, "unknownObject"};
}  // namespace channel_error

// The prefix of a method name that calls a class method of the principal class.
inline constexpr std::string_view kClassMethodPrefix = "class/";
// The prefix of a method name that calls a method of an object that an earlier answer handed
// out: "object/12/handleIntent:completion:".
inline constexpr std::string_view kObjectMethodPrefix = "object/";
// The prefix of the method name of an effect's notification: "effect/presentation".
inline constexpr std::string_view kEffectMethodPrefix = "effect/";

struct ChannelRequest {
  nlohmann::json id;  // an integer or a string; null for a notification, which gets no answer
  bool notification = false;
  std::string method;  // without the class- or object-method prefix
  RequestTarget target = RequestTarget::Object;
  // With "object/<id>/": the id of an object that an earlier answer handed out.
  std::optional<uint64_t> object;
  nlohmann::json arguments = nlohmann::json::array();
};

struct ChannelError {
  nlohmann::json id;  // the request's id when it could be read, else null
  ChannelProblem problem;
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
