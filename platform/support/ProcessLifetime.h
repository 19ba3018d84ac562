// kr::ProcessLifetime<T>: a value made on first use and never destroyed.
//
//   Registry& registry() {
//     static kr::ProcessLifetime<Registry> instance;
//     return *instance;
//   }
//   KRLog* accessibilityLog() {
//     static const kr::ProcessLifetime<kr::Strong<KRLog>> log(kr::logCreate("com.example", "runtime"));
//     return log->get();
//   }
//
// For what libraries may still use during their own teardown at exit (the runtime's tables, a
// shared log, a registry): the value's destructor never runs, so no exit-time order can reach
// a destroyed one. A function-local static holder is made once, safely, by the first thread
// to reach it; the value's own threading rule applies after that.
#pragma once

#include <new>
#include <utility>

namespace kr {

template <class T>
class ProcessLifetime {
 public:
  template <class... Arguments>
  explicit ProcessLifetime(Arguments&&... arguments) {
    ::new (static_cast<void*>(storage_)) T(std::forward<Arguments>(arguments)...);
  }
  // Leaves the value in place: it outlives every other static.
  ~ProcessLifetime() = default;
  ProcessLifetime(const ProcessLifetime&) = delete;
  ProcessLifetime& operator=(const ProcessLifetime&) = delete;

  T& get() { return *std::launder(reinterpret_cast<T*>(storage_)); }
  const T& get() const { return *std::launder(reinterpret_cast<const T*>(storage_)); }
  T& operator*() { return get(); }
  const T& operator*() const { return get(); }
  T* operator->() { return &get(); }
  const T* operator->() const { return &get(); }

 private:
  alignas(T) unsigned char storage_[sizeof(T)];
};

}  // namespace kr
