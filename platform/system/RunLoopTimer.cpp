/*
 * Creates timers and hands them to a loop's mode, where the run fires them. A timer holds an
 * absolute monotonic fire time and an interval, 0 meaning that it fires once; adding or removing
 * one rearms the mode's timerfd.
 */
#include "system/RunLoopTimer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "runtime/ClassDefinition.h"
#include "runtime/RootMessages.h"
#include "system/RunLoopState.h"

using kr::detail::RunLoopAccess;
using kr::detail::RunLoopState;

KR_CLASS(ZBRunLoopTimer, KRObject)

kr::Strong<ZBRunLoopTimer> ZBRunLoopTimerCreate(double secondsFromNow, double interval, ZBRunLoopTimerHandler* handler) {
  if (!handler) {
    std::fprintf(stderr, "<3>ZBRunLoopTimerCreate: no handler given; no timer was made\n");
    return nullptr;
  }
  if (!(secondsFromNow > 0)) secondsFromNow = 0;
  // A NaN, infinite or non-positive interval makes a timer that fires once.
  if (!(interval > 0) || !std::isfinite(interval)) interval = 0;
  // Keeps the sum below in range: 3.2e9 s is 3.2e18 ns, and an int64_t holds about 9.2e18.
  secondsFromNow = std::min(secondsFromNow, 3.2e9);
  kr::Strong<ZBRunLoopTimer> timer = kr::objectCast<ZBRunLoopTimer>(kr::send(ZBRunLoopTimer::classObject(), sel::alloc));
  if (!timer) return nullptr;
  int64_t fireTime = kr::detail::monotonicNanoseconds() + static_cast<int64_t>(secondsFromNow * 1e9);
  RunLoopAccess::setUp(timer, fireTime, interval, handler);
  return timer;
}

void ZBRunLoopAddTimer(ZBRunLoop* loop, ZBRunLoopTimer* timer, KRString* modeName) {
  if (!loop || !timer || !modeName) {
    std::fprintf(stderr, "<3>ZBRunLoopAddTimer: no %s given; nothing was added\n",
                 !loop ? "run loop" : !timer ? "timer" : "mode");
    return;
  }
  // Validity is tested first, so an invalidated timer is not marked as added.
  if (!timer->isValid() || !RunLoopAccess::bind(timer, loop)) {
    std::fprintf(stderr, "<3>ZBRunLoopAddTimer: the timer %s; a timer serves one mode of one loop, once\n",
                 timer->isValid() ? "was added before" : "was invalidated");
    return;
  }
  RunLoopState& state = RunLoopAccess::state(loop);
  kr::MutexLock lock(state.mutex);
  kr::detail::RunLoopMode* mode = state.modeNamedLocked(modeName->view());
  if (!mode) return;
  state.contents(*mode).timers.emplace_back(timer);
  // If this timer is now the earliest, the new expiry also wakes a loop already asleep in the
  // mode.
  state.rearmTimersLocked(*mode);
}

void ZBRunLoopTimerInvalidate(ZBRunLoopTimer* timer) {
  if (!timer) return;
  // Cleared before the removal, so a run that is just calling this timer's handler does not
  // reschedule it afterwards.
  RunLoopAccess::valid(timer).store(false);
  if (kr::Strong<ZBRunLoop> loop = RunLoopAccess::boundLoop(timer)) kr::detail::removeTimerFromLoop(loop, timer);
}
