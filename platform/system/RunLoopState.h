// Inside the run-loop library: what a loop keeps for each of its modes, shared by the loop and
// its sources. Not part of the library's interface.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Export.h"
#include "support/ThreadSafety.h"
#include "system/RunLoop.h"
#include "system/RunLoopFileSource.h"
#include "system/RunLoopTimer.h"

namespace kr::detail {

// epoll data of the two descriptors that every mode watches; sources count from here up.
inline constexpr uint64_t kWakeEventId = 0;
inline constexpr uint64_t kTimerEventId = 1;
inline constexpr uint64_t kFirstSourceId = 2;

// What a mode serves. Changed by any thread, under the lock of the loop the mode belongs to,
// and reached only through RunLoopState::contents, which the analysis checks for that lock.
struct KR_HIDDEN RunLoopModeContents {
  std::map<uint64_t, Strong<ZBRunLoopFileSource>> sources;
  std::vector<Strong<ZBRunLoopTimer>> timers;
  std::vector<Strong<KRClosure<void()>>> pending;

  bool hasSources() const { return !sources.empty() || !timers.empty() || !pending.empty(); }
};

// Its name and descriptors are set when the mode is made and never change.
struct KR_HIDDEN RunLoopMode {
  std::string name;
  int epoll = -1;
  int timerFd = -1;
  ~RunLoopMode();

 private:
  friend struct RunLoopState;
  RunLoopModeContents contents_;
};

struct KR_HIDDEN RunLoopState {
  kr::Mutex mutex;
  // Modes are made on first use and kept for the loop's life, so a run may keep a pointer to
  // its mode without the lock.
  std::map<std::string, std::unique_ptr<RunLoopMode>, std::less<>> modes KR_GUARDED_BY(mutex);
  int wakeFd = -1;
  std::atomic<bool> stopRequested{false};
  std::atomic<int> waiting{0};
  pid_t thread = 0;

  // The mode of that name, made if need be; null (reported) when the kernel refuses descriptors.
  RunLoopMode* modeNamedLocked(std::string_view name) KR_REQUIRES(mutex);
  // What `mode`, one of this loop's, serves.
  RunLoopModeContents& contents(RunLoopMode& mode) KR_REQUIRES(mutex) { return mode.contents_; }
  // Arms the mode's timerfd for its earliest valid timer, or disarms it.
  void rearmTimersLocked(RunLoopMode& mode) KR_REQUIRES(mutex);
  void wake();
};

struct KR_HIDDEN RunLoopAccess {
  static RunLoopState& state(ZBRunLoop* loop) { return *loop->state_; }
  static void setState(ZBRunLoop* loop, RunLoopState* state) { loop->state_ = state; }

  static uint64_t& id(ZBRunLoopFileSource* source) { return source->id_; }
  static int fd(ZBRunLoopFileSource* source) { return source->fd_; }
  static void setUp(ZBRunLoopFileSource* source, int fd, uint32_t events, ZBRunLoopFileSourceHandler* handler,
                    uint64_t id) {
    source->fd_ = fd;
    source->events_ = events;
    source->handler_ = handler;
    source->id_ = id;
  }
  static ZBRunLoopFileSourceHandler* handler(ZBRunLoopFileSource* source) { return source->handler_.get(); }
  static std::atomic<bool>& valid(ZBRunLoopFileSource* source) { return source->valid_; }
  // Binds the source to `loop` on first use; false when it already serves another loop.
  static bool bind(ZBRunLoopFileSource* source, ZBRunLoop* loop);
  static Strong<ZBRunLoop> boundLoop(ZBRunLoopFileSource* source);

  static std::atomic<int64_t>& fireTime(ZBRunLoopTimer* timer) { return timer->fireTime_; }
  static void setUp(ZBRunLoopTimer* timer, int64_t fireTime, double interval, ZBRunLoopTimerHandler* handler) {
    timer->fireTime_.store(fireTime);
    timer->interval_ = interval;
    timer->handler_ = handler;
  }
  static ZBRunLoopTimerHandler* handler(ZBRunLoopTimer* timer) { return timer->handler_.get(); }
  static std::atomic<bool>& valid(ZBRunLoopTimer* timer) { return timer->valid_; }
  // Marks the timer as added to `loop`; false when it was added before.
  static bool bind(ZBRunLoopTimer* timer, ZBRunLoop* loop);
  static Strong<ZBRunLoop> boundLoop(ZBRunLoopTimer* timer);
};

KR_HIDDEN int64_t monotonicNanoseconds();
KR_HIDDEN uint64_t nextSourceId();
// Takes the timer out of the loop's modes and rearms what it leaves.
KR_HIDDEN void removeTimerFromLoop(ZBRunLoop* loop, ZBRunLoopTimer* timer);

}  // namespace kr::detail
