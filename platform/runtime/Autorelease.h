// Autorelease scopes: where objects handed back "autoreleased" are kept until the caller is done.
//
// Each thread has its own stack of nested scopes. kr::autorelease() moves one strong hold into
// the innermost scope open on the calling thread; closing that scope releases everything put
// into it since it opened, newest first. An autorelease with no scope open is reported on
// standard error; the object is then kept until the thread ends, not silently leaked.
//
//   kr::AutoreleaseScope scope;              // or: auto marker = kr::autoreleaseScopePush();
//   KRString* name = kr::send(object, sel::description);   // valid until `scope` closes
#pragma once

#include <cstddef>

#include "runtime/Strong.h"

namespace kr {

using AutoreleaseMarker = std::size_t;

KR_EXPORT AutoreleaseMarker autoreleaseScopePush();
KR_EXPORT void autoreleaseScopePop(AutoreleaseMarker marker);

namespace detail {

// The calling thread's scopes: the objects put into them, oldest first, and how many scopes are
// open. `room` is the capacity while a scope is open and 0 while none is, so the common case
// is one test. Trivially destructible and constant-initialised, so reaching it costs one
// thread-pointer-relative access and no thread-exit bookkeeping; a pthread key drains it when
// its thread ends.
struct AutoreleaseState {
  KRObject** items;
  std::size_t count;
  std::size_t room;
  std::size_t capacity;
  std::size_t depth;
  bool drainAtExit;
  bool reportedUnscoped;
};

extern KR_EXPORT constinit thread_local AutoreleaseState autoreleaseState __attribute__((tls_model("initial-exec")));

// Everything but the common case: no scope open, a full buffer, a null object.
KR_EXPORT KRObject* autoreleaseObjectSlowly(KRObject* object);

}  // namespace detail

// Puts the caller's hold on `object` into the innermost scope; returns the object.
inline KRObject* autoreleaseObject(KRObject* object) {
  detail::AutoreleaseState& state = detail::autoreleaseState;
  if (object && state.count < state.room) [[likely]] {
    state.items[state.count++] = object;
    return object;
  }
  return detail::autoreleaseObjectSlowly(object);
}
// How many objects wait in the calling thread's scopes (tests and diagnostics).
KR_EXPORT std::size_t pendingAutoreleaseCount();

template <class T>
T* autorelease(Strong<T> object) {
  return static_cast<T*>(autoreleaseObject(object.leak()));
}

// Hands back an object that the caller does not own, valid until its innermost scope closes.
template <class T>
T* retainAutorelease(T* object) {
  retain(object);
  return static_cast<T*>(autoreleaseObject(object));
}

class AutoreleaseScope {
 public:
  AutoreleaseScope() : marker_(autoreleaseScopePush()) {}
  ~AutoreleaseScope() { autoreleaseScopePop(marker_); }
  AutoreleaseScope(const AutoreleaseScope&) = delete;
  AutoreleaseScope& operator=(const AutoreleaseScope&) = delete;

 private:
  AutoreleaseMarker marker_;
};

}  // namespace kr
