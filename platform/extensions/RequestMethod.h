// Request methods: the methods that a host may call, by name, on an extension's principal
// object or on its principal class.
//
// The library that declares a method an extension point serves registers it here, once:
//
//   KR_EXTENSION_REQUESTS(notificationContent,
//                         kr::objectRequest(sel::didReceiveNotification_),
//                         kr::objectRequest(sel::mediaPlay));
//
// The registration keeps the method's C++ signature, so the runtime decodes each argument into
// exactly the declared type (ChannelType.h) and calls the implementation through that type;
// the method found on the receiver must carry the same type encoding. A name that no library
// registered is an unknown method for the channel. The registry is filled while libraries
// load and read afterwards; both take its lock.
#pragma once

#include <cstddef>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include <nlohmann/json.hpp>

#include "extensions/ChannelType.h"
#include "runtime/KRClass.h"
#include "runtime/Message.h"

namespace kr {

enum class RequestTarget : unsigned char { Object, Class };

struct RequestMethod {
  const MessageName* message;
  RequestTarget target;
  std::size_t argumentCount;
  // Decodes `arguments` (a JSON array of argumentCount values), calls `implementation` on
  // `receiver` with them and encodes its result into `result` (null for none). False when an
  // argument could not be decoded (the reader says why) or the result not encoded (the writer).
  bool (*invoke)(KRImp implementation, KRObject* receiver, const nlohmann::json& arguments, ValueReader& reader,
                 ValueWriter& writer, nlohmann::json& result);
};

namespace detail {

template <class R, class... A>
struct RequestInvoker {
  static bool invoke(KRImp implementation, KRObject* receiver, const nlohmann::json& arguments, ValueReader& reader,
                     ValueWriter& writer, nlohmann::json& result) {
    return invokeWith(std::index_sequence_for<A...>{}, implementation, receiver, arguments, reader, writer, result);
  }

  template <std::size_t... I>
  static bool invokeWith(std::index_sequence<I...>, KRImp implementation, KRObject* receiver,
                         const nlohmann::json& arguments, ValueReader& reader, ValueWriter& writer,
                         nlohmann::json& result) {
    std::tuple<typename ChannelType<A>::Holder...> holders;
    bool decoded = true;
    ((decoded = decoded && decodeOne<I, A>(arguments, reader, std::get<I>(holders))), ...);
    if (!decoded) return false;
    auto function = reinterpret_cast<R (*)(KRObject*, A...)>(implementation);
    if constexpr (std::is_void_v<R>) {
      function(receiver, ChannelType<A>::get(std::get<I>(holders))...);
      result = nullptr;
    } else {
      result = ChannelType<R>::encode(function(receiver, ChannelType<A>::get(std::get<I>(holders))...), writer);
    }
    return !writer.failed();
  }

  template <std::size_t Index, class T>
  static bool decodeOne(const nlohmann::json& arguments, ValueReader& reader, typename ChannelType<T>::Holder& holder) {
    reader.enter("[" + std::to_string(Index) + "]");
    bool decoded = ChannelType<T>::decode(arguments[Index], reader, holder);
    reader.leave();
    return decoded;
  }
};

}  // namespace detail

template <class R, class... A>
constexpr RequestMethod objectRequest(const Message<R(A...)>& message) {
  return {&message, RequestTarget::Object, sizeof...(A), &detail::RequestInvoker<R, A...>::invoke};
}

template <class R, class... A>
constexpr RequestMethod classRequest(const Message<R(A...)>& message) {
  return {&message, RequestTarget::Class, sizeof...(A), &detail::RequestInvoker<R, A...>::invoke};
}

// A second registration of the same name and target is ignored.
KR_EXPORT void registerRequestMethod(const RequestMethod& method);
KR_EXPORT const RequestMethod* findRequestMethod(std::string_view name, RequestTarget target);

}  // namespace kr

#define KR_EXTENSION_REQUESTS(Identifier, ...)                                                  \
  namespace {                                                                                   \
  [[maybe_unused]] const bool kr_extension_requests_##Identifier = [] {                         \
    for (const ::kr::RequestMethod& method : {__VA_ARGS__}) ::kr::registerRequestMethod(method); \
    return true;                                                                                \
  }();                                                                                          \
  }
