// kr::Strong<T>: a strong reference, the owning pointer of the object model.
//
// Copying retains, destruction releases. A Strong may be moved between threads; one Strong
// object must not be written by two threads at once. Raw pointers mean "borrowed for this
// call" (or handed back autoreleased, valid until the caller's innermost autorelease scope
// closes); keeping an object beyond that takes a Strong.
#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

#include "runtime/KRObject.h"

namespace kr {

struct AdoptTag {};
inline constexpr AdoptTag adopt{};

template <class T>
class Strong {
 public:
  using Element = T;
  Strong() = default;
  Strong(std::nullptr_t) {}
  Strong(T* object) : object_(object) { retain(object_); }
  // Takes over a hold that the caller already owns (a new object's first count).
  Strong(AdoptTag, T* object) : object_(object) {}
  Strong(const Strong& other) : object_(other.object_) { retain(object_); }
  Strong(Strong&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Strong(const Strong<U>& other) : object_(other.get()) {
    retain(object_);
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Strong(Strong<U>&& other) noexcept : object_(other.leak()) {}
  ~Strong() { release(object_); }

  Strong& operator=(Strong other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }

  T* get() const { return object_; }
  T* operator->() const { return object_; }
  T& operator*() const { return *object_; }
  // Only a named reference lends its pointer: a temporary's would dangle once the statement
  // ends (`KRString* s = KRString::make("x");`). Name the Strong, or call get() for this call.
  operator T*() const& { return object_; }
  operator T*() const&& = delete;
  explicit operator bool() const { return object_ != nullptr; }

  // Gives up ownership without releasing; the caller now owns the hold.
  [[nodiscard]] T* leak() { return std::exchange(object_, nullptr); }
  void reset() { Strong().swap(*this); }
  void swap(Strong& other) noexcept { std::swap(object_, other.object_); }

 private:
  T* object_ = nullptr;
};

// Keeps an object for the rest of the process: its counts stop changing and it is never
// destroyed, so the pointer handed back stays valid everywhere, from any thread.
//   static KRArray* const empty = kr::immortal(KRArray::make({}));
template <class T>
T* immortal(Strong<T>&& object) {
  T* kept = object.get();
  if (kept) makeImmortal(kept);
  return kept;  // the Strong's release does nothing to an immortal object
}

// A Strong of the pointer's class: kr::retained(object).
template <class T>
Strong<T> retained(T* object) {
  return Strong<T>(object);
}

// Downcast with a check against the object's runtime class; null when it is not a T.
template <class T, class U>
T* objectCast(U* object);
// The same for an owned object: the hold moves into the result, or stays with the argument when
// the object is not a T. `kr::Strong<KRArray> array = kr::objectCast<KRArray>(std::move(object));`
template <class T, class U>
Strong<T> objectCast(Strong<U>&& object);

}  // namespace kr
