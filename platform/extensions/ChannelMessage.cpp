/*
 * Turns lines of the extension channel into requests, and answers and effects into lines, in the
 * form of JSON-RPC 2.0 but with one request per line and arguments by position. decodeRequest
 * checks a line step by step and stops at the first problem, leaving it in the error that
 * errorAnswer can turn into a reply. The three builders produce JSON values, and messageLine makes
 * the text.
 */
#include "extensions/ChannelMessage.h"

#include <charconv>

namespace kr {

namespace {

std::string shortened(std::string_view text) {
  constexpr std::size_t kShown = 80;
  return text.size() <= kShown ? std::string(text) : std::string(text.substr(0, kShown)) + "...";
}

// A fraction such as 1.5 is no id, and neither is null: a request with a null id is refused, not
// taken for a notification.
bool isId(const nlohmann::json& id) { return id.is_number_integer() || id.is_string(); }

}  // namespace

std::optional<ChannelRequest> decodeRequest(std::string_view line, ChannelError& error) {
  // The id starts as null, which is what a refusal carries when the line can't be parsed or its id
  // is unusable.
  error = {nullptr, channel_error::kMalformedMessage, {}};
  auto refuse = [&](ChannelProblem problem, std::string message) -> std::optional<ChannelRequest> {
    error.problem = problem;
    error.message = std::move(message);
    return std::nullopt;
  };
  nlohmann::json message;
  try {
    message = nlohmann::json::parse(line);
  } catch (const nlohmann::json::exception& failure) {
    // The reader's own text says where (a syntax error, or a number out of a double's range);
    // the first part of the line shows what was sent.
    return refuse(channel_error::kNotJSON,
                  std::string("not JSON: ") + failure.what() + " in \"" + shortened(line) + "\"");
  }
  if (message.is_array())
    return refuse(channel_error::kMalformedMessage, "batches are not served: send one request per line");
  if (!message.is_object()) return refuse(channel_error::kMalformedMessage, "a request is a JSON object, not a scalar");

  ChannelRequest request;
  auto id = message.find("id");
  // The id is stored before the other checks, so a later refusal carries it and the sender can
  // match it to the request: id 7 with an unknown member is refused under id 7.
  if (id != message.end() && isId(*id)) error.id = *id;
  if (id != message.end() && !isId(*id))
    return refuse(channel_error::kMalformedMessage, "the \"id\" of a request is an integer or a string");
  // A missing member reads as null here and so fails the comparison, as the number 2.0 does.
  if (message.value("jsonrpc", nlohmann::json()) != "2.0")
    return refuse(channel_error::kMalformedMessage, "a request needs \"jsonrpc\": \"2.0\"");
  for (auto& [key, value] : message.items()) {
    if (key != "jsonrpc" && key != "id" && key != "method" && key != "params")
      return refuse(channel_error::kMalformedMessage, "unknown member \"" + shortened(key) + "\"");
  }
  auto method = message.find("method");
  if (method == message.end() || !method->is_string() || method->get_ref<const std::string&>().empty())
    return refuse(channel_error::kMalformedMessage, "a request needs a \"method\", the name of a method");
  if (auto params = message.find("params"); params != message.end()) {
    if (params->is_object())
      return refuse(channel_error::kWrongArgumentKind,
                    "arguments are given by position: \"params\" is an array, not an object");
    if (!params->is_array()) return refuse(channel_error::kMalformedMessage, "\"params\" must be an array");
    request.arguments = std::move(*params);
  }
  // This is a view into message, which must stay alive until the name is copied into the request
  // at the end.
  std::string_view name = method->get_ref<const std::string&>();
  if (name.starts_with(kClassMethodPrefix)) {
    name.remove_prefix(kClassMethodPrefix.size());
    request.target = RequestTarget::Class;
    if (name.empty()) return refuse(channel_error::kMalformedMessage, "\"class/\" needs the name of a class method");
  } else if (name.starts_with(kObjectMethodPrefix)) {
    // object/<id>/<method>: a method of an object that an earlier answer handed out.
    name.remove_prefix(kObjectMethodPrefix.size());
    std::size_t slash = name.find('/');
    uint64_t object = 0;
    std::string_view digits = name.substr(0, slash);
    auto [end, failure] = std::from_chars(digits.data(), digits.data() + digits.size(), object);
    // For "12/handleIntent:completion:" the slash is at 2, the digits are "12" and the method
    // starts at 3. The end test refuses "12x/run", the failure test a number too large for 64
    // bits, and the last test "12/", which has no method.
    if (slash == std::string_view::npos || digits.empty() || failure != std::errc() || end != digits.data() + digits.size() ||
        slash + 1 == name.size())
      return refuse(channel_error::kMalformedMessage,
                    "\"object/\" needs the id of an object and a method: \"object/12/handleIntent:completion:\"");
    request.object = object;
    name.remove_prefix(slash + 1);
  }
  request.method = std::string(name);
  // A missing id is what makes a notification; the request's own id then keeps its default.
  request.notification = id == message.end();
  if (!request.notification) request.id = *id;
  return request;
}

nlohmann::json resultAnswer(const nlohmann::json& id, nlohmann::json result) {
  return {{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}};
}

nlohmann::json errorAnswer(const ChannelError& error) {
  return {{"jsonrpc", "2.0"},
          {"id", error.id},
          {"error", {{"code", error.problem.code}, {"message", error.message}, {"data", {{"problem", error.problem.name}}}}}};
}

nlohmann::json effectMessage(const Effect& effect) {
  nlohmann::json params = effect.details;
  // Set after the details are copied, so the effect's number replaces a member of that name. The
  // details must be an object or null, as a string key throws on other JSON kinds.
  params["sequence"] = effect.sequence;
  return {{"jsonrpc", "2.0"}, {"method", std::string(kEffectMethodPrefix) + effect.kind}, {"params", std::move(params)}};
}

std::string messageLine(const nlohmann::json& message) {
  // An indent of -1 puts everything on one line, and line breaks inside strings are escaped, so a
  // message can't spill into the next. Invalid UTF-8 is written as the replacement character; the
  // default handler would throw.
  return message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace kr
