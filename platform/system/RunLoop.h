// Run loops: one for each thread, made the first time the thread asks for it, that wait in the
// kernel for their sources and serve them on their own thread.
//
//   int32_t result = ZBRunLoopRunInMode(kZBRunLoopDefaultMode, 10.0, false);
//
// A loop runs in one mode at a time and serves only the sources of that mode: file-descriptor
// sources (RunLoopFileSource.h), timers (RunLoopTimer.h) and closures performed on the loop.
// Any thread may add sources to any loop, stop it or wake it; the loop notices at once, since it
// sleeps in epoll_wait on the mode's descriptors, an eventfd for wake-ups and a timerfd for the
// mode's timers. A run never polls: between events it stays in the kernel until a source is
// ready, its time is up, or it is stopped. Every callout runs inside its own autorelease scope.
//
// What a run returns:
//   kZBRunLoopRunFinished (1)       its time is up and the mode holds no source at all (no
//                                   file-descriptor source, no timer, no closure to perform).
//                                   A mode without sources is still waited on for the whole time
//                                   limit, so that a source that another thread adds meanwhile
//                                   (a service that starts a moment after the run began) is
//                                   served, and the run then times out instead. A mode with
//                                   sources never finishes by itself.
//   kZBRunLoopRunStopped (2)        ZBRunLoopStop reached it. A stop sent while the loop is not
//                                   running is kept for its next run, which returns 2 at once.
//   kZBRunLoopRunTimedOut (3)       its time is up and the mode holds sources.
//   kZBRunLoopRunHandledSource (4)  it was asked to return after one source was handled, and a
//                                   file-descriptor source or a performed closure was (a timer
//                                   that fires does not count).
// A null mode is reported on standard error and the run returns 1 at once; a time limit that is
// negative or not a number counts as 0, which looks at the mode's sources once without waiting.
#pragma once

#include <cstdint>

#include "base/KRString.h"
#include "runtime/Closure.h"
#include "runtime/KRObject.h"

namespace kr::detail {
struct RunLoopState;
struct RunLoopAccess;
}  // namespace kr::detail

// A thread's run loop. The main thread's loop lives as long as the process; another thread's
// goes when that thread ends. All of its functions may be called from any thread, except
// running it, which only its own thread does (ZBRunLoopRunInMode runs the caller's loop).
class KR_EXPORT ZBRunLoop : public KRObject {
  KR_OBJECT(ZBRunLoop);

 public:
  ~ZBRunLoop() override;

 private:
  friend struct kr::detail::RunLoopAccess;
  ZBRunLoop() = default;
  kr::detail::RunLoopState* state_ = nullptr;
};

inline constexpr int32_t kZBRunLoopRunFinished = 1;
inline constexpr int32_t kZBRunLoopRunStopped = 2;
inline constexpr int32_t kZBRunLoopRunTimedOut = 3;
inline constexpr int32_t kZBRunLoopRunHandledSource = 4;

// The mode that loops run in unless told otherwise.
KR_EXPORT extern KRString* const kZBRunLoopDefaultMode;

// The calling thread's loop (made on first use); borrowed, valid while the thread lives.
KR_EXPORT ZBRunLoop* ZBRunLoopGetCurrent();
// The main thread's loop, from any thread.
KR_EXPORT ZBRunLoop* ZBRunLoopGetMain();

// Runs the calling thread's loop in `mode` for at most `seconds`; see above for the result.
KR_EXPORT int32_t ZBRunLoopRunInMode(KRString* mode, double seconds, bool returnAfterSourceHandled);

// Makes the loop's current run (or its next one) return kZBRunLoopRunStopped.
KR_EXPORT void ZBRunLoopStop(ZBRunLoop* loop);
// Wakes a sleeping run so that it looks at its sources again; it goes on running.
KR_EXPORT void ZBRunLoopWakeUp(ZBRunLoop* loop);
// True while the loop's thread sleeps in the kernel, waiting for its sources.
KR_EXPORT bool ZBRunLoopIsWaiting(ZBRunLoop* loop);

// Runs `work` once on the loop's thread, the next time the loop runs in `mode`.
KR_EXPORT void ZBRunLoopPerformClosure(ZBRunLoop* loop, KRString* mode, KRClosure<void()>* work);
