// A run-loop timer: calls its handler on the loop's thread when its time comes, once, or again
// every `interval` seconds until it is invalidated.
//
//   kr::Strong<ZBRunLoopTimer> timer = ZBRunLoopTimerCreate(0.5, 0, handler);
//   ZBRunLoopAddTimer(ZBRunLoopGetCurrent(), timer, kZBRunLoopDefaultMode);
//
// The time is counted on the monotonic clock from the timer's creation. A timer serves one mode
// of one loop; the loop holds it until it has fired for the last time or is invalidated. A
// repeating timer that missed several times fires once and keeps its rhythm. Any thread may
// add or invalidate a timer.
#pragma once

#include <atomic>
#include <cstdint>

#include "runtime/Closure.h"
#include "support/ThreadSafety.h"
#include "runtime/Weak.h"
#include "system/RunLoop.h"

class ZBRunLoopTimer;
using ZBRunLoopTimerHandler = KRClosure<void(ZBRunLoopTimer* timer)>;

class KR_EXPORT ZBRunLoopTimer : public KRObject {
  KR_OBJECT(ZBRunLoopTimer);

 public:
  double interval() const { return interval_; }
  bool isValid() const { return valid_.load(std::memory_order_acquire); }

 private:
  friend struct kr::detail::RunLoopAccess;
  ZBRunLoopTimer() = default;
  std::atomic<int64_t> fireTime_{0};  // nanoseconds on the monotonic clock
  double interval_ = 0;
  std::atomic<bool> valid_{true};
  kr::Strong<ZBRunLoopTimerHandler> handler_;
  kr::Mutex loopMutex_;
  kr::Weak<ZBRunLoop> loop_ KR_GUARDED_BY(loopMutex_);
  bool added_ KR_GUARDED_BY(loopMutex_) = false;
};

// A new timer that fires `secondsFromNow` seconds after now, then every `interval` seconds when
// `interval` is above 0. Null (with a message on standard error) without a handler.
KR_EXPORT kr::Strong<ZBRunLoopTimer> ZBRunLoopTimerCreate(double secondsFromNow, double interval,
                                                          ZBRunLoopTimerHandler* handler);
KR_EXPORT void ZBRunLoopAddTimer(ZBRunLoop* loop, ZBRunLoopTimer* timer, KRString* mode);
KR_EXPORT void ZBRunLoopTimerInvalidate(ZBRunLoopTimer* timer);
