/*
 * Keeps a growing per-thread array of object holds, used as a stack. Opening a scope notes the
 * current count; closing it releases from the top down to that count. The inline path in the
 * header stores directly while count is below room; the slow path here takes the rest, growing the
 * array and reporting use without a scope. A pthread key's destructor releases what is left when
 * the thread ends.
 */
#include "runtime/Autorelease.h"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "runtime/KRClass.h"

namespace kr {

namespace detail {
constinit thread_local AutoreleaseState autoreleaseState __attribute__((tls_model("initial-exec"))) = {};
}  // namespace detail

namespace {

using detail::AutoreleaseState;
using detail::autoreleaseState;

pthread_key_t exitKey;

// The count drops before each release, so objects autoreleased by a release reuse the slot and are
// drained too. The reset clears drainAtExit, so a later use on this thread registers again.
void drainAtThreadExit(void*) {
  while (autoreleaseState.count > 0) release(autoreleaseState.items[--autoreleaseState.count]);
  std::free(autoreleaseState.items);
  autoreleaseState = AutoreleaseState{};
}

void registerThreadExit() {
  static std::once_flag once;
  std::call_once(once, [] { pthread_key_create(&exitKey, drainAtThreadExit); });
  // pthread runs a key's destructor just for a non-null value; the address serves as that.
  pthread_setspecific(exitKey, &autoreleaseState);
  autoreleaseState.drainAtExit = true;
}

void grow() {
  std::size_t capacity = autoreleaseState.capacity ? autoreleaseState.capacity * 2 : 256;
  auto* items = static_cast<KRObject**>(std::realloc(autoreleaseState.items, capacity * sizeof(KRObject*)));
  if (!items) std::abort();
  autoreleaseState.items = items;
  autoreleaseState.capacity = capacity;
  // Without an open scope room stays 0, which keeps sending autoreleases to the slow path.
  if (autoreleaseState.depth > 0) autoreleaseState.room = capacity;
}

}  // namespace

AutoreleaseMarker autoreleaseScopePush() {
  if (!autoreleaseState.drainAtExit) [[unlikely]]
    registerThreadExit();
  ++autoreleaseState.depth;
  autoreleaseState.room = autoreleaseState.capacity;
  // With 3 objects held the marker is 3; after two more, popping it releases items[4], then
  // items[3].
  return autoreleaseState.count;
}

void autoreleaseScopePop(AutoreleaseMarker marker) {
  // Releasing may autorelease more objects; they land above the marker and go too.
  while (autoreleaseState.count > marker) release(autoreleaseState.items[--autoreleaseState.count]);
  if (autoreleaseState.depth > 0 && --autoreleaseState.depth == 0) autoreleaseState.room = 0;
}

KRObject* detail::autoreleaseObjectSlowly(KRObject* object) {
  if (!object) return nullptr;
  if (autoreleaseState.depth == 0) [[unlikely]] {
    if (!autoreleaseState.drainAtExit) registerThreadExit();
    if (!autoreleaseState.reportedUnscoped) {
      autoreleaseState.reportedUnscoped = true;
      std::fprintf(stderr,
                   "autorelease of an instance of %s with no autorelease scope open on this thread; "
                   "it is kept until the thread ends\n",
                   object->isa()->name());
    }
  }
  if (autoreleaseState.count == autoreleaseState.capacity) [[unlikely]]
    grow();
  autoreleaseState.items[autoreleaseState.count++] = object;
  return object;
}

std::size_t pendingAutoreleaseCount() { return autoreleaseState.count; }

}  // namespace kr
