// Sending a message: kr::send(receiver, sel::name_, arguments...).
//
// The method is found by its name at run time, through the receiver's class chain, so an
// override in a subclass (or one installed at run time) answers. A send to null does nothing
// and yields the result type's zero: 0, false, null, a zeroed struct. A non-null receiver that
// does not implement the method is a programming error: the process stops with a diagnostic
// that names the class and the method.
//
// kr::sendSuper(self, sel::name_, ...) starts the search at the base class of self's declared
// class (the class of the method that calls it): the way a method calls the implementation it
// overrides. Methods whose class has no C++ type of its own, and class methods, name the class:
// kr::sendSuper(self, KR_CLASS_GETTER(Name)(), ...), kr::sendSuper(self, Name::classObject()->metaclass(), ...).
#pragma once

#include <type_traits>
#include <utility>

#include "runtime/KRClass.h"
#include "runtime/Strong.h"

namespace kr {

namespace detail {

[[noreturn]] KR_EXPORT void unrecognizedMessage(const KRObject* receiver, const MessageName& message);
// The slow path of a send: looks the method up and fills the dispatch table, or stops the
// program with the unrecognized-message diagnostic. Never returns null.
KR_EXPORT KRImp lookUpForSend(const KRObject* receiver, const MessageName& message);

// The implementation that answers `message` for `self` (not null).
inline KRImp implementationForSend(KRObject* self, const MessageName& message) {
  KRImp imp = self->isa()->cachedImplementationFor(message);
  if (!imp) [[unlikely]]
    imp = lookUpForSend(self, message);
  return imp;
}
KR_EXPORT KRImp lookUpSuper(KRClass* startingAboveThis, const MessageName& message);

template <class T>
inline KRObject* receiverPointer(T* receiver) {
  return const_cast<KRObject*>(static_cast<const KRObject*>(receiver));
}
template <class T>
inline KRObject* receiverPointer(const Strong<T>& receiver) {
  return receiverPointer(receiver.get());
}
inline KRObject* receiverPointer(std::nullptr_t) { return nullptr; }

template <class R>
inline R zeroResult() {
  if constexpr (std::is_void_v<R>) {
    return;
  } else {
    return R{};
  }
}

}  // namespace detail

template <class Receiver, class R, class... A>
inline R send(const Receiver& receiver, const Message<R(A...)>& message, std::type_identity_t<A>... arguments) {
  KRObject* self = detail::receiverPointer(receiver);
  if (!self) [[unlikely]]
    return detail::zeroResult<R>();
  KRImp imp = detail::implementationForSend(self, message);
  return reinterpret_cast<R (*)(KRObject*, A...)>(imp)(self, std::forward<A>(arguments)...);
}

// A message with a variable-length argument list: the fixed arguments convert to the declared
// types, the rest are passed as C passes variable arguments.
template <class Receiver, class R, class... A, class... Arguments>
inline R send(const Receiver& receiver, const Message<R(A..., ...)>& message, Arguments&&... arguments) {
  static_assert(sizeof...(Arguments) >= sizeof...(A), "pass every fixed argument that the message declares");
  KRObject* self = detail::receiverPointer(receiver);
  if (!self) [[unlikely]]
    return detail::zeroResult<R>();
  KRImp imp = detail::implementationForSend(self, message);
  return reinterpret_cast<R (*)(KRObject*, A..., ...)>(imp)(self, std::forward<Arguments>(arguments)...);
}

// Calls the implementation that the base class chain of Self (the receiver's declared type, a
// class that opens with KR_OBJECT) has for the message. Pass the method's own receiver, typed
// as its class: `this` in a member function, `self` in a method written as a free function.
template <class Self, class R, class... A>
inline R sendSuper(Self* self, const Message<R(A...)>& message, std::type_identity_t<A>... arguments) {
  static_assert(std::is_base_of_v<KRObject, Self> && detail::declaresObjectClass<std::remove_cv_t<Self>>,
                "kr::sendSuper(self, message): self must point to the method's own class, one that opens with "
                "KR_OBJECT; otherwise name the class: kr::sendSuper(self, ThisClass::classObject(), message)");
  KRObject* receiver = detail::receiverPointer(self);
  if (!receiver) [[unlikely]]
    return detail::zeroResult<R>();
  KRImp imp = detail::lookUpSuper(std::remove_cv_t<Self>::classObject(), message);
  if (!imp) [[unlikely]]
    detail::unrecognizedMessage(receiver, message);
  return reinterpret_cast<R (*)(KRObject*, A...)>(imp)(receiver, std::forward<A>(arguments)...);
}

// Calls the implementation that `thisClass`'s base class chain has for the message. For a class
// method, pass the metaclass: thisClass->metaclass().
template <class Receiver, class R, class... A>
inline R sendSuper(const Receiver& receiver, KRClass* thisClass, const Message<R(A...)>& message,
                   std::type_identity_t<A>... arguments) {
  KRObject* self = detail::receiverPointer(receiver);
  if (!self) [[unlikely]]
    return detail::zeroResult<R>();
  KRImp imp = detail::lookUpSuper(thisClass, message);
  if (!imp) [[unlikely]]
    detail::unrecognizedMessage(self, message);
  return reinterpret_cast<R (*)(KRObject*, A...)>(imp)(self, std::forward<A>(arguments)...);
}

}  // namespace kr
