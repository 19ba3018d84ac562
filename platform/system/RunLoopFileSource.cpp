/*
 * Ties file descriptors to run loops: a source is created with its events and handler, bound to
 * one loop, and then entered both in a mode's epoll set and in that mode's source map. The two
 * entries are made and removed together under the loop's mutex, and the source's id links them,
 * since the run looks up the id that epoll reports. Invalidating a source clears its flag first
 * and then takes it out of each mode of its loop.
 */
#include "system/RunLoopFileSource.h"

#include <sys/epoll.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "runtime/ClassDefinition.h"
#include "runtime/RootMessages.h"
#include "system/RunLoopState.h"

using kr::detail::RunLoopAccess;
using kr::detail::RunLoopState;

KR_CLASS(ZBRunLoopFileSource, KRObject)

kr::Strong<ZBRunLoopFileSource> ZBRunLoopFileSourceCreate(int fd, uint32_t events, ZBRunLoopFileSourceHandler* handler) {
  if (fd < 0 || events == 0 || !handler) {
    std::fprintf(stderr, "<3>ZBRunLoopFileSourceCreate: %s; no source was made\n",
                 fd < 0 ? "the descriptor is negative" : events == 0 ? "no events to wait for" : "no handler given");
    return nullptr;
  }
  kr::Strong<ZBRunLoopFileSource> source =
      kr::objectCast<ZBRunLoopFileSource>(kr::send(ZBRunLoopFileSource::classObject(), sel::alloc));
  RunLoopAccess::setUp(source, fd, events, handler, kr::detail::nextSourceId());
  return source;
}

void ZBRunLoopAddSource(ZBRunLoop* loop, ZBRunLoopFileSource* source, KRString* modeName) {
  if (!loop || !source || !modeName) {
    std::fprintf(stderr, "<3>ZBRunLoopAddSource: no %s given; nothing was added\n",
                 !loop ? "run loop" : !source ? "source" : "mode");
    return;
  }
  if (!source->isValid()) {
    std::fprintf(stderr, "<3>ZBRunLoopAddSource: the source of descriptor %d was invalidated; nothing was added\n",
                 source->fileDescriptor());
    return;
  }
  // Comes before the loop's lock is taken; bind uses the source's own mutex and gives it up on
  // return, so the two are not held together.
  if (!RunLoopAccess::bind(source, loop)) {
    std::fprintf(stderr, "<3>ZBRunLoopAddSource: the source of descriptor %d already serves another run loop\n",
                 source->fileDescriptor());
    return;
  }
  RunLoopState& state = RunLoopAccess::state(loop);
  kr::MutexLock lock(state.mutex);
  kr::detail::RunLoopMode* mode = state.modeNamedLocked(modeName->view());
  // Adding a source again to a mode that already holds it does nothing.
  if (!mode || state.contents(*mode).sources.count(RunLoopAccess::id(source))) return;
  epoll_event event{source->events(), {.u64 = RunLoopAccess::id(source)}};
  // Takes effect even while the loop sleeps in epoll_wait, so no wake is needed. Epoll refuses a
  // descriptor it already watches, so a mode cannot hold two sources for the same one; on failure
  // the map stays unchanged.
  if (epoll_ctl(mode->epoll, EPOLL_CTL_ADD, source->fileDescriptor(), &event) != 0) {
    std::fprintf(stderr, "<3>ZBRunLoopAddSource: cannot watch descriptor %d in mode %s: %s\n", source->fileDescriptor(),
                 mode->name.c_str(), std::strerror(errno));
    return;
  }
  state.contents(*mode).sources.emplace(RunLoopAccess::id(source), source);
}

namespace {

// Takes the source out of one of the loop's modes. The source itself is handed back so that it
// is released only after the lock is given up.
kr::Strong<ZBRunLoopFileSource> takeOutLocked(kr::detail::RunLoopState& state, kr::detail::RunLoopMode& mode,
                                              ZBRunLoopFileSource* source) KR_REQUIRES(state.mutex) {
  std::map<uint64_t, kr::Strong<ZBRunLoopFileSource>>& sources = state.contents(mode).sources;
  auto found = sources.find(RunLoopAccess::id(source));
  if (found == sources.end()) return nullptr;
  kr::Strong<ZBRunLoopFileSource> taken = std::move(found->second);
  sources.erase(found);
  // The descriptor may be closed already, which took it out of the epoll set by itself.
  epoll_ctl(mode.epoll, EPOLL_CTL_DEL, source->fileDescriptor(), nullptr);
  return taken;
}

}  // namespace

void ZBRunLoopRemoveSource(ZBRunLoop* loop, ZBRunLoopFileSource* source, KRString* modeName) {
  if (!loop || !source || !modeName) return;
  RunLoopState& state = RunLoopAccess::state(loop);
  // Declared before the lock and so destroyed after it: releasing the last reference may run code
  // that must not run under the mutex.
  kr::Strong<ZBRunLoopFileSource> taken;
  kr::MutexLock lock(state.mutex);
  // Looks the mode up without making it, so removing from an unknown mode creates no descriptors.
  // The source stays bound to its loop.
  auto found = state.modes.find(modeName->view());
  if (found != state.modes.end()) taken = takeOutLocked(state, *found->second, source);
}

void ZBRunLoopSourceInvalidate(ZBRunLoopFileSource* source) {
  if (!source) return;
  // Cleared first, so a run that already holds an event for this source skips it in handleSource.
  RunLoopAccess::valid(source).store(false);
  kr::Strong<ZBRunLoop> loop = RunLoopAccess::boundLoop(source);
  if (!loop) return;
  RunLoopState& state = RunLoopAccess::state(loop);
  std::vector<kr::Strong<ZBRunLoopFileSource>> taken;
  kr::MutexLock lock(state.mutex);
  for (auto& [name, mode] : state.modes) taken.push_back(takeOutLocked(state, *mode, source));
}
