// Replacing a method for a while: tests use it to make a platform piece answer otherwise.
//
//   kr::ScopedMethodReplacement noURL(KZTPasswordManagerURL::classObject()->metaclass(),
//       sel::passwordManagerURLWithDictionary_, [](KRObject*, KRDictionary*) -> KRURL* { return nullptr; });
//
// The replacement is given to the class itself and taken back when the object goes: the
// class's own earlier method comes back, or, when it had none, the inherited one answers again.
// The earlier implementation stays callable through original().
#pragma once

#include <optional>
#include <utility>

#include "runtime/Introspection.h"
#include "runtime/Send.h"

namespace kr {

template <class Signature>
class ScopedMethodReplacement;

template <class R, class... A>
class ScopedMethodReplacement<R(A...)> {
 public:
  using Implementation = R (*)(KRObject*, A...);

  ScopedMethodReplacement(KRClass* cls, const Message<R(A...)>& message, Implementation replacement)
      : cls_(cls), message_(message) {
    auto inherited = findMethod(cls, message.selector());
    original_ = inherited ? reinterpret_cast<Implementation>(inherited->implementation) : nullptr;
    previousOwn_ = setMethod(cls, message.selector(), reinterpret_cast<KRImp>(replacement), message.types());
  }
  ~ScopedMethodReplacement() {
    if (previousOwn_)
      setMethod(cls_, message_.selector(), previousOwn_->implementation, previousOwn_->types);
    else
      removeMethod(cls_, message_.selector());
  }
  ScopedMethodReplacement(const ScopedMethodReplacement&) = delete;
  ScopedMethodReplacement& operator=(const ScopedMethodReplacement&) = delete;

  // The implementation that answered before the replacement (own or inherited), or null.
  R original(KRObject* self, A... arguments) const {
    if (!original_) return detail::zeroResult<R>();
    return original_(self, std::forward<A>(arguments)...);
  }

 private:
  KRClass* cls_;
  const Message<R(A...)>& message_;
  Implementation original_;
  std::optional<MethodDescription> previousOwn_;
};

template <class R, class... A, class F>
ScopedMethodReplacement(KRClass*, const Message<R(A...)>&, F) -> ScopedMethodReplacement<R(A...)>;

}  // namespace kr
