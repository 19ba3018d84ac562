// A method name declared once with its C++ signature.
//
//   KR_MESSAGE(objectForKey_, "objectForKey:", KRObject*(KRObject* key));
//   KRObject* value = kr::send(dictionary, sel::objectForKey_, key);
//
// Each name is declared in the header of the library that owns it, inside namespace `sel`,
// under an identifier that spells the name with each colon turned into an underscore
// ("class" is spelt class_). A send whose arguments or result do not fit the declaration does
// not compile. A Message is immutable but for its cached selector number, which any thread may
// fill in; the number never changes once set.
#pragma once

#include <atomic>
#include <cstdint>

#include "runtime/Export.h"
#include "runtime/Selector.h"
#include "runtime/TypeEncoding.h"

namespace kr {

// Selector numbers start at 1: slot 0 of every dispatch table is always empty, so a Message
// whose number is not yet filled in reads an empty slot and takes the slow path.
inline constexpr uint32_t kUnresolvedSelectorIndex = 0;

class KR_EXPORT MessageName {
 public:
  consteval MessageName(const char* name, const char* types) : name_(name), types_(types) {}
  MessageName(const MessageName&) = delete;
  MessageName& operator=(const MessageName&) = delete;

  const char* name() const { return name_; }
  const char* types() const { return types_; }

  // The cached selector number; kUnresolvedSelectorIndex until the first lookup fills it in.
  // Every dispatch table has a slot for every number a selector can have, so a reader that
  // loads it and then reads a class's table needs no bounds test.
  uint32_t cachedIndex() const { return index_.load(std::memory_order_acquire); }
  uint32_t index() const {
    uint32_t index = index_.load(std::memory_order_acquire);
    return index != kUnresolvedSelectorIndex ? index : resolveIndex();
  }
  Selector selector() const { return selectorAtIndex(index()); }

 private:
  uint32_t resolveIndex() const;

  const char* name_;
  const char* types_;
  mutable std::atomic<uint32_t> index_{kUnresolvedSelectorIndex};
};

template <class Signature>
class Message;

template <class R, class... A>
class Message<R(A...)> : public MessageName {
 public:
  using Result = R;
  static constexpr bool kVariadic = false;
  consteval explicit Message(const char* name) : MessageName(name, SignatureEncoding<R(A...)>::value) {}
};

// A method that takes a C variable-length argument list after its fixed arguments.
template <class R, class... A>
class Message<R(A..., ...)> : public MessageName {
 public:
  using Result = R;
  static constexpr bool kVariadic = true;
  consteval explicit Message(const char* name) : MessageName(name, SignatureEncoding<R(A...), true>::value) {}
};

}  // namespace kr

// Each library keeps its own copy of a message (hidden, so a send reads its number without an
// indirection); every copy finds the same selector by name.
#define KR_MESSAGE(identifier, name, ...)                                                 \
  namespace sel {                                                                          \
  KR_HIDDEN inline constinit const ::kr::Message<__VA_ARGS__> identifier{name};           \
  }
