#include "extensions/ChannelMessage.h"

namespace kr {

namespace {

std::string shortened(std::string_view text) {
  constexpr std::size_t kShown = 80;
  return text.size() <= kShown ? std::string(text) : std::string(text.substr(0, kShown)) + "...";
}

}  // namespace

std::optional<ChannelRequest> decodeRequest(std::string_view line, ChannelError& error) {
  error = {nullptr, channel_error::kMalformedMessage, {}};
  nlohmann::json message;
  try {
    message = nlohmann::json::parse(line);
  } catch (const nlohmann::json::exception& failure) {
    // The reader's own text says where (a syntax error, or a number out of a double's range);
    // the first part of the line shows what was sent.
    error.message = std::string("not JSON: ") + failure.what() + " in \"" + shortened(line) + "\"";
    return std::nullopt;
  }
  if (!message.is_object()) {
    error.message = "a request is a JSON object, not " + std::string(message.is_array() ? "an array" : "a scalar");
    return std::nullopt;
  }
  ChannelRequest request;
  auto id = message.find("id");
  if (id != message.end() && (id->is_number_integer() || id->is_string())) error.id = *id;
  if (id == message.end() || !(id->is_number_integer() || id->is_string())) {
    error.message = "a request needs an \"id\", an integer or a string";
    return std::nullopt;
  }
  request.id = *id;
  for (auto& [key, value] : message.items()) {
    if (key != "id" && key != "method" && key != "arguments" && key != "target") {
      error.message = "unknown member \"" + shortened(key) + "\"";
      return std::nullopt;
    }
  }
  auto method = message.find("method");
  if (method == message.end() || !method->is_string() || method->get_ref<const std::string&>().empty()) {
    error.message = "a request needs a \"method\", the name of a method";
    return std::nullopt;
  }
  request.method = method->get<std::string>();
  if (auto arguments = message.find("arguments"); arguments != message.end()) {
    if (!arguments->is_array()) {
      error.message = "\"arguments\" must be an array";
      return std::nullopt;
    }
    request.arguments = std::move(*arguments);
  }
  if (auto target = message.find("target"); target != message.end()) {
    if (*target == "object") {
      request.target = RequestTarget::Object;
    } else if (*target == "class") {
      request.target = RequestTarget::Class;
    } else if (target->is_object() && target->size() == 1 && target->contains("object") &&
               (*target)["object"].is_number_unsigned()) {
      request.target = RequestTarget::Object;
      request.object = (*target)["object"].get<uint64_t>();
    } else {
      error.message = "\"target\" must be \"object\", \"class\" or {\"object\": id}";
      return std::nullopt;
    }
  }
  return request;
}

nlohmann::json resultAnswer(const nlohmann::json& id, nlohmann::json result) {
  return {{"id", id}, {"result", std::move(result)}};
}

nlohmann::json errorAnswer(const ChannelError& error) {
  return {{"id", error.id}, {"error", {{"code", error.code}, {"message", error.message}}}};
}

nlohmann::json effectMessage(const Effect& effect) {
  nlohmann::json message = effect.details;
  message["effect"] = effect.kind;
  message["sequence"] = effect.sequence;
  return message;
}

std::string messageLine(const nlohmann::json& message) {
  return message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace kr
