/*
 * Serves a thread's run loop by sleeping in epoll and then calling whatever has become ready. A
 * run asks the loop's state for its mode and repeats one pass until stopped or out of time: queued
 * closures, due timers, a wait, then the descriptors that woke it. Other threads change a mode
 * under the loop's mutex and get the sleeper's attention through the kernel, by writing the shared
 * eventfd or rearming the mode's timerfd. Work is copied or moved out of the mode under that mutex
 * and called after it is released, so a callback may itself add, remove or stop things on the same
 * loop.
 */
#include "system/RunLoop.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "runtime/Autorelease.h"
#include "runtime/ClassDefinition.h"
#include "runtime/RootMessages.h"
#include "system/RunLoopState.h"

KRString* const kZBRunLoopDefaultMode = kr::constantString("kZBRunLoopDefaultMode");

namespace kr::detail {

// Uses the clock that the timerfds are created with, so a fire time computed from it can be handed
// to the kernel as an absolute expiry.
int64_t monotonicNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Ids are unique across all loops and not reused, so an event left over from a removed source
// cannot be taken for a newer one. Only uniqueness matters, hence the relaxed order.
uint64_t nextSourceId() {
  static std::atomic<uint64_t> next{kFirstSourceId};
  return next.fetch_add(1, std::memory_order_relaxed);
}

RunLoopMode::~RunLoopMode() {
  if (epoll >= 0) ::close(epoll);
  if (timerFd >= 0) ::close(timerFd);
}

// Each mode's epoll set watches the same wakeFd, so wake() reaches the loop whichever mode it runs
// in. A mode that could not be set up is dropped with its descriptors and not stored, so the next
// call with that name tries again.
RunLoopMode* RunLoopState::modeNamedLocked(std::string_view name) {
  auto found = modes.find(name);
  if (found != modes.end()) return found->second.get();
  auto mode = std::make_unique<RunLoopMode>();
  mode->name.assign(name);
  mode->epoll = epoll_create1(EPOLL_CLOEXEC);
  mode->timerFd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  epoll_event wakeEvent{EPOLLIN, {.u64 = kWakeEventId}};
  epoll_event timerEvent{EPOLLIN, {.u64 = kTimerEventId}};
  if (mode->epoll < 0 || mode->timerFd < 0 || epoll_ctl(mode->epoll, EPOLL_CTL_ADD, wakeFd, &wakeEvent) != 0 ||
      epoll_ctl(mode->epoll, EPOLL_CTL_ADD, mode->timerFd, &timerEvent) != 0) {
    std::fprintf(stderr, "<3>run loop: cannot set up mode %.*s: %s\n", static_cast<int>(name.size()), name.data(),
                 std::strerror(errno));
    return nullptr;
  }
  return modes.emplace(std::string(name), std::move(mode)).first->second.get();
}

void RunLoopState::rearmTimersLocked(RunLoopMode& mode) {
  int64_t earliest = 0;
  for (auto& timer : contents(mode).timers) {
    if (!RunLoopAccess::valid(timer.get()).load()) continue;
    int64_t fireTime = RunLoopAccess::fireTime(timer.get()).load();
    if (earliest == 0 || fireTime < earliest) earliest = fireTime;
  }
  // Stays all zero when no valid timer was found, which disarms the timerfd. Otherwise an earliest
  // time of 2'500'000'000 becomes 2 s and 500'000'000 ns.
  itimerspec expiry{};
  if (earliest > 0) {
    // A time already past would read as "disarm" if it were 0: fire at the next nanosecond instead.
    expiry.it_value.tv_sec = earliest / 1'000'000'000;
    expiry.it_value.tv_nsec = earliest % 1'000'000'000;
    if (expiry.it_value.tv_sec == 0 && expiry.it_value.tv_nsec == 0) expiry.it_value.tv_nsec = 1;
  }
  // With an absolute time, an expiry that has already passed makes the descriptor readable at
  // once, so an overdue timer is not missed.
  timerfd_settime(mode.timerFd, TFD_TIMER_ABSTIME, &expiry, nullptr);
}

// The eventfd stays readable until it is read, so a wake sent just before the loop goes to sleep
// is not lost, and several wakes merge into one. Only an interrupted write is repeated; a full
// counter already wakes the loop.
void RunLoopState::wake() {
  uint64_t one = 1;
  while (::write(wakeFd, &one, sizeof one) < 0 && errno == EINTR) {
  }
}

// The first loop wins. If the weak reference no longer yields a loop, the source can be bound to a
// new one.
bool RunLoopAccess::bind(ZBRunLoopFileSource* source, ZBRunLoop* loop) {
  kr::MutexLock lock(source->loopMutex_);
  if (Strong<ZBRunLoop> bound = source->loop_.load()) return bound.get() == loop;
  source->loop_ = loop;
  return true;
}

Strong<ZBRunLoop> RunLoopAccess::boundLoop(ZBRunLoopFileSource* source) {
  kr::MutexLock lock(source->loopMutex_);
  return source->loop_.load();
}

// Unlike a source, a timer is refused on a second add even for the same loop, because the decision
// rests on added_ and not on the loop.
bool RunLoopAccess::bind(ZBRunLoopTimer* timer, ZBRunLoop* loop) {
  kr::MutexLock lock(timer->loopMutex_);
  if (timer->added_) return false;
  timer->added_ = true;
  timer->loop_ = loop;
  return true;
}

Strong<ZBRunLoop> RunLoopAccess::boundLoop(ZBRunLoopTimer* timer) {
  kr::MutexLock lock(timer->loopMutex_);
  return timer->loop_.load();
}

void removeTimerFromLoop(ZBRunLoop* loop, ZBRunLoopTimer* timer) {
  RunLoopState& state = RunLoopAccess::state(loop);
  Strong<ZBRunLoopTimer> keep(timer);  // released after the lock is given up
  kr::MutexLock lock(state.mutex);
  for (auto& [name, mode] : state.modes) {
    auto& timers = state.contents(*mode).timers;
    for (auto it = timers.begin(); it != timers.end(); ++it) {
      if (it->get() != timer) continue;
      timers.erase(it);
      state.rearmTimersLocked(*mode);
      // The erase invalidated the iterator, so the search of this mode has to end here.
      break;
    }
  }
}

}  // namespace kr::detail

using kr::detail::RunLoopAccess;
using kr::detail::RunLoopMode;
using kr::detail::RunLoopState;

namespace {

KRString* describeRunLoop(ZBRunLoop* self) {
  return kr::autorelease(
      KRString::make("<ZBRunLoop of thread " + std::to_string(RunLoopAccess::state(self).thread) + ">"));
}

kr::Strong<ZBRunLoop> makeLoop(pid_t thread) {
  kr::Strong<ZBRunLoop> loop = kr::objectCast<ZBRunLoop>(kr::send(ZBRunLoop::classObject(), sel::alloc));
  auto* state = new RunLoopState;
  state->thread = thread;
  state->wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  // Without this descriptor no mode could be set up and no thread could wake the loop, so the
  // process ends instead of going on.
  if (state->wakeFd < 0) {
    std::fprintf(stderr, "<3>run loop: cannot make the wake-up descriptor: %s\n", std::strerror(errno));
    std::abort();
  }
  RunLoopAccess::setState(loop, state);
  return loop;
}

// On Linux the main thread's thread id equals the process id.
bool isMainThread() { return ::gettid() == ::getpid(); }

void reportNull(const char* function, const char* what) {
  std::fprintf(stderr, "<3>%s: no %s given; nothing was done\n", function, what);
}

// With 1'500'000 ns left the result is 2 ms, where plain division would give 1.
int waitMilliseconds(int64_t now, int64_t deadline) {
  if (deadline <= now) return 0;
  // Rounded up, so that a run does not wake up just before its time and sleep again.
  int64_t milliseconds = (deadline - now + 999'999) / 1'000'000;
  // A wait cut to INT_MAX ms (almost 25 days) ends early, but the run's deadline has not passed,
  // so it simply waits again.
  return milliseconds > INT_MAX ? INT_MAX : static_cast<int>(milliseconds);
}

// Runs the closures that wait for the mode; true when there were some.
bool performPending(RunLoopState& state, RunLoopMode& mode) {
  std::vector<kr::Strong<KRClosure<void()>>> work;
  {
    kr::MutexLock lock(state.mutex);
    // Takes the whole batch at once: a closure queued by one of these waits for the next pass, so
    // closures that requeue themselves cannot keep the run here.
    work.swap(state.contents(mode).pending);
  }
  for (auto& closure : work) {
    kr::AutoreleaseScope scope;
    (*closure)();
    closure.reset();
  }
  return !work.empty();
}

// Handlers run without the lock on strong copies of the due timers; repeating timers are
// rescheduled and the others removed only afterwards.
void fireDueTimers(RunLoopState& state, RunLoopMode& mode) {
  std::vector<kr::Strong<ZBRunLoopTimer>> due;
  int64_t now = kr::detail::monotonicNanoseconds();
  {
    kr::MutexLock lock(state.mutex);
    for (auto& timer : state.contents(mode).timers)
      if (RunLoopAccess::valid(timer.get()).load() && RunLoopAccess::fireTime(timer.get()).load() <= now)
        due.push_back(timer);
  }
  if (due.empty()) return;
  for (auto& timer : due) {
    kr::AutoreleaseScope scope;
    (*RunLoopAccess::handler(timer))(timer.get());
  }
  // Read again because the handlers may have taken long enough for further intervals to go by.
  now = kr::detail::monotonicNanoseconds();
  kr::MutexLock lock(state.mutex);
  for (auto& timer : due) {
    double interval = timer->interval();
    if (interval > 0 && timer->isValid()) {
      auto step = static_cast<int64_t>(std::max(interval * 1e9, 1.0));
      int64_t next = RunLoopAccess::fireTime(timer).load() + step;
      // Skips missed firings but keeps the rhythm: fire time 100, step 10 and now 135 give 110
      // first, then 110 + (25 / 10 + 1) * 10 = 140, which is always later than now.
      if (next <= now) next += ((now - next) / step + 1) * step;
      RunLoopAccess::fireTime(timer).store(next);
    } else {
      RunLoopAccess::valid(timer.get()).store(false);
      // The list of due timers still holds a reference, so the timer is not destroyed while the
      // lock is held.
      std::erase(state.contents(mode).timers, timer);
    }
  }
  state.rearmTimersLocked(mode);
}

// Calls the handler of the source with that id, if the mode still holds it; true when it did.
bool handleSource(RunLoopState& state, RunLoopMode& mode, uint64_t id, uint32_t events) {
  kr::Strong<ZBRunLoopFileSource> source;
  {
    kr::MutexLock lock(state.mutex);
    std::map<uint64_t, kr::Strong<ZBRunLoopFileSource>>& sources = state.contents(mode).sources;
    auto found = sources.find(id);
    // An earlier handler of the same batch, or another thread, may have removed or invalidated the
    // source after epoll reported it.
    if (found == sources.end() || !found->second->isValid()) return false;
    source = found->second;
  }
  kr::AutoreleaseScope scope;
  (*RunLoopAccess::handler(source))(source.get(), events);
  return true;
}

}  // namespace

ZBRunLoop::~ZBRunLoop() {
  if (!state_) return;
  {
    // Timers can outlive the loop in other hands, so they are marked invalid before the state
    // goes.
    kr::MutexLock lock(state_->mutex);
    for (auto& [name, mode] : state_->modes)
      for (auto& timer : state_->contents(*mode).timers) RunLoopAccess::valid(timer.get()).store(false);
  }
  if (state_->wakeFd >= 0) ::close(state_->wakeFd);
  delete state_;
}

KR_CLASS(ZBRunLoop, KRObject, kr::instanceMethod<&describeRunLoop>(sel::description))

ZBRunLoop* ZBRunLoopGetMain() {
  // The process id is also the main thread's id, so the loop is labelled correctly even when
  // another thread asks first.
  static ZBRunLoop* const main = kr::immortal(makeLoop(::getpid()));
  return main;
}

ZBRunLoop* ZBRunLoopGetCurrent() {
  if (isMainThread()) return ZBRunLoopGetMain();
  thread_local kr::Strong<ZBRunLoop> loop = makeLoop(::gettid());
  return loop.get();
}

int32_t ZBRunLoopRunInMode(KRString* modeName, double seconds, bool returnAfterSourceHandled) {
  if (!modeName) {
    std::fprintf(stderr, "<3>ZBRunLoopRunInMode: no mode given; the run ends at once as finished\n");
    return kZBRunLoopRunFinished;
  }
  ZBRunLoop* loop = ZBRunLoopGetCurrent();
  RunLoopState& state = RunLoopAccess::state(loop);
  RunLoopMode* mode;
  {
    kr::MutexLock lock(state.mutex);
    mode = state.modeNamedLocked(modeName->view());
  }
  if (!mode) return kZBRunLoopRunFinished;
  // Written as a negation so that NaN, which fails every comparison, becomes 0 too.
  if (!(seconds > 0)) seconds = 0;
  int64_t now = kr::detail::monotonicNanoseconds();
  // Beyond a century a limit means "no limit"; the sum must not overflow.
  int64_t deadline = seconds > 3.2e9 ? INT64_MAX : now + static_cast<int64_t>(seconds * 1e9);
  // Uses up a stop sent before this run; the exchange clears the flag, so one stop ends one run.
  if (state.stopRequested.exchange(false)) return kZBRunLoopRunStopped;

  epoll_event events[32];
  do {
    bool handled = performPending(state, *mode);
    fireDueTimers(state, *mode);
    if (state.stopRequested.exchange(false)) return kZBRunLoopRunStopped;
    if (handled && returnAfterSourceHandled) return kZBRunLoopRunHandledSource;

    state.waiting.fetch_add(1);
    int ready = epoll_wait(mode->epoll, events, 32, waitMilliseconds(kr::detail::monotonicNanoseconds(), deadline));
    state.waiting.fetch_sub(1);
    // An interrupted wait is no error: ready is -1, the loop below does nothing, and the stop flag
    // and the deadline are checked as usual.
    if (ready < 0 && errno != EINTR) {
      std::fprintf(stderr, "<3>ZBRunLoopRunInMode: waiting failed: %s\n", std::strerror(errno));
      return kZBRunLoopRunFinished;
    }
    // The whole batch is served before a stop or returnAfterSourceHandled is looked at, so one run
    // may call several handlers before it returns.
    for (int i = 0; i < ready; ++i) {
      uint64_t id = events[i].data.u64;
      uint64_t drained;
      if (id == kr::detail::kWakeEventId) {
        // The counter has to be emptied, or epoll would report it again at once and the run would
        // spin.
        while (::read(state.wakeFd, &drained, sizeof drained) < 0 && errno == EINTR) {
        }
      } else if (id == kr::detail::kTimerEventId) {
        while (::read(mode->timerFd, &drained, sizeof drained) < 0 && errno == EINTR) {
        }
        fireDueTimers(state, *mode);
      } else if (handleSource(state, *mode, id, events[i].events)) {
        handled = true;
      }
    }
    if (state.stopRequested.exchange(false)) return kZBRunLoopRunStopped;
    if (handled && returnAfterSourceHandled) return kZBRunLoopRunHandledSource;
    now = kr::detail::monotonicNanoseconds();
  } while (now < deadline);

  kr::MutexLock lock(state.mutex);
  return state.contents(*mode).hasSources() ? kZBRunLoopRunTimedOut : kZBRunLoopRunFinished;
}

void ZBRunLoopStop(ZBRunLoop* loop) {
  if (!loop) return reportNull("ZBRunLoopStop", "run loop");
  RunLoopState& state = RunLoopAccess::state(loop);
  // Set before the wake, so that the woken run finds the flag.
  state.stopRequested.store(true);
  state.wake();
}

void ZBRunLoopWakeUp(ZBRunLoop* loop) {
  if (!loop) return reportNull("ZBRunLoopWakeUp", "run loop");
  RunLoopAccess::state(loop).wake();
}

bool ZBRunLoopIsWaiting(ZBRunLoop* loop) { return loop && RunLoopAccess::state(loop).waiting.load() > 0; }

void ZBRunLoopPerformClosure(ZBRunLoop* loop, KRString* modeName, KRClosure<void()>* work) {
  if (!loop || !modeName || !work) return reportNull("ZBRunLoopPerformClosure", !loop ? "run loop" : !modeName ? "mode" : "closure");
  RunLoopState& state = RunLoopAccess::state(loop);
  {
    kr::MutexLock lock(state.mutex);
    RunLoopMode* mode = state.modeNamedLocked(modeName->view());
    if (!mode) return;
    state.contents(*mode).pending.emplace_back(work);
  }
  // Done after unlocking, so the woken thread does not run into the held mutex. A run in another
  // mode wakes too, but leaves the closure pending for its own mode.
  state.wake();
}
