// Closures as objects: typed, reference counted, capturing objects strongly.
//
//   kr::Strong<KRClosure<void(KRDictionary*)>> done =
//       kr::makeClosure<void(KRDictionary*)>([owner = kr::retained(self)](KRDictionary* result) { ... });
//   (*done)(result);
//
// What a closure captures lives as long as the closure: its captures are released when its
// last strong reference goes. A closure may be called on any thread; whether its captures may
// be is the caller's business. Every closure is an instance of the run-time class KRClosureObject.
#pragma once

#include <string_view>
#include <type_traits>
#include <utility>

#include "runtime/Strong.h"

class KR_EXPORT KRClosureObject : public KRObject {
  KR_OBJECT(KRClosureObject);

 public:
  static constexpr std::string_view kTypeCodeSuffix = "@?";

 protected:
  KRClosureObject() = default;
};

template <class Signature>
class KRClosure;

template <class R, class... A>
class KRClosure<R(A...)> : public KRClosureObject {
 public:
  R operator()(A... arguments) { return invoke(std::forward<A>(arguments)...); }

 protected:
  KRClosure() = default;
  virtual R invoke(A... arguments) = 0;
};

namespace kr {

namespace detail {
template <class Function, class Signature>
class ClosureOf;

template <class Function, class R, class... A>
class ClosureOf<Function, R(A...)> final : public KRClosure<R(A...)> {
 public:
  explicit ClosureOf(Function function) : function_(std::move(function)) {}

 private:
  R invoke(A... arguments) override { return function_(std::forward<A>(arguments)...); }
  Function function_;
};

template <class T>
struct Construct;
}  // namespace detail

template <class Signature, class Function>
Strong<KRClosure<Signature>> makeClosure(Function&& function) {
  using Object = detail::ClosureOf<std::decay_t<Function>, Signature>;
  return Strong<KRClosure<Signature>>(
      adopt, detail::Construct<Object>::makeWith(KRClosureObject::classObject(), std::forward<Function>(function)));
}

// A closure made once and kept for the life of the process (one that captures nothing).
template <class Signature, class Function>
KRClosure<Signature>* makeGlobalClosure(Function&& function) {
  KRClosure<Signature>* closure = makeClosure<Signature>(std::forward<Function>(function)).leak();
  makeImmortal(closure);
  return closure;
}

}  // namespace kr
