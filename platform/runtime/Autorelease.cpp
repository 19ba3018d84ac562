#include "runtime/Autorelease.h"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "runtime/KRClass.h"

namespace kr {
namespace {

// Trivially destructible, so that reaching it costs no thread-exit bookkeeping on the fast
// path; a pthread key drains it when its thread ends.
struct AutoreleaseState {
  KRObject** items;
  std::size_t count;
  std::size_t capacity;
  std::size_t depth;
  bool drainAtExit;
  bool reportedUnscoped;
};

thread_local AutoreleaseState state __attribute__((tls_model("initial-exec")));

pthread_key_t exitKey;

void drainAtThreadExit(void*) {
  while (state.count > 0) release(state.items[--state.count]);
  std::free(state.items);
  state = AutoreleaseState{};
}

void registerThreadExit() {
  static std::once_flag once;
  std::call_once(once, [] { pthread_key_create(&exitKey, drainAtThreadExit); });
  pthread_setspecific(exitKey, &state);
  state.drainAtExit = true;
}

void grow() {
  std::size_t capacity = state.capacity ? state.capacity * 2 : 256;
  auto* items = static_cast<KRObject**>(std::realloc(state.items, capacity * sizeof(KRObject*)));
  if (!items) std::abort();
  state.items = items;
  state.capacity = capacity;
}

}  // namespace

AutoreleaseMarker autoreleaseScopePush() {
  if (!state.drainAtExit) [[unlikely]]
    registerThreadExit();
  ++state.depth;
  return state.count;
}

void autoreleaseScopePop(AutoreleaseMarker marker) {
  // Releasing may autorelease more objects; they land above the marker and go too.
  while (state.count > marker) release(state.items[--state.count]);
  if (state.depth > 0) --state.depth;
}

KRObject* autoreleaseObject(KRObject* object) {
  if (!object) return nullptr;
  if (state.depth == 0) [[unlikely]] {
    if (!state.drainAtExit) registerThreadExit();
    if (!state.reportedUnscoped) {
      state.reportedUnscoped = true;
      std::fprintf(stderr,
                   "autorelease of an instance of %s with no autorelease scope open on this thread; "
                   "it is kept until the thread ends\n",
                   object->isa()->name());
    }
  }
  if (state.count == state.capacity) [[unlikely]]
    grow();
  state.items[state.count++] = object;
  return object;
}

std::size_t pendingAutoreleaseCount() { return state.count; }

}  // namespace kr
