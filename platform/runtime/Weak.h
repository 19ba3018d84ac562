// kr::Weak<T>: a zeroing weak reference.
//
// A read (load) yields a strong reference to the object, or null once the object's last strong
// reference has gone; it never yields an object that is being or has been destroyed, even when
// that last release happens on another thread during the read. The referenced memory stays
// allocated (not alive) while weak references point at it, so a read needs no lock: it only
// tries to add a strong count that is not already zero. One Weak object must not be assigned
// by two threads at once; reads of it may come from any thread.
#pragma once

#include <atomic>
#include <utility>

#include "runtime/Strong.h"

namespace kr {

namespace detail {
KR_EXPORT void releaseWeakMemory(const KRObject* object);

inline void retainWeakMemory(const KRObject* object) {
  if (!object) return;
  ObjectHeader& header = headerOf(object);
  if (header.strong.load(std::memory_order_relaxed) == kImmortal) return;
  header.weak.fetch_add(1, std::memory_order_relaxed);
}

// Adds a strong count unless it is zero (the object is dying or dead).
inline bool tryRetain(const KRObject* object) {
  ObjectHeader& header = headerOf(object);
  uint32_t count = header.strong.load(std::memory_order_relaxed);
  while (true) {
    if (count == kImmortal) return true;
    if (count == 0) return false;
    if (header.strong.compare_exchange_weak(count, count + 1, std::memory_order_acquire, std::memory_order_relaxed))
      return true;
  }
}
}  // namespace detail

template <class T>
class Weak {
 public:
  Weak() = default;
  Weak(T* object) : object_(object) { detail::retainWeakMemory(object); }
  Weak(const Strong<T>& object) : Weak(object.get()) {}
  Weak(const Weak& other) : Weak(other.object_.load(std::memory_order_relaxed)) {}
  Weak& operator=(const Weak& other) {
    Weak copy(other);
    swap(copy);
    return *this;
  }
  Weak& operator=(T* object) {
    Weak copy(object);
    swap(copy);
    return *this;
  }
  ~Weak() {
    if (T* object = object_.load(std::memory_order_relaxed)) detail::releaseWeakMemory(object);
  }

  // The object, held strongly, or null when it is gone.
  Strong<T> load() const {
    T* object = object_.load(std::memory_order_acquire);
    if (!object || !detail::tryRetain(object)) return nullptr;
    return Strong<T>(adopt, object);
  }
  bool expired() const { return !load(); }

  void swap(Weak& other) {
    T* mine = object_.load(std::memory_order_relaxed);
    object_.store(other.object_.load(std::memory_order_relaxed), std::memory_order_release);
    other.object_.store(mine, std::memory_order_release);
  }

 private:
  std::atomic<T*> object_{nullptr};
};

}  // namespace kr
