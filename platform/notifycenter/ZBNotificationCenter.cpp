/*
 * Delivers a posted notification to this process's matching observers on the posting thread, then
 * emits its name as a signal on the user's D-Bus bus. A second connection, owned by a listener
 * thread that adding an observer starts, receives such signals and feeds those of other processes
 * into the same delivery routine. Both paths share one static state object, with separate locks
 * for the observer list, the posting connection and the listener thread. The posting connection's
 * unique name, learnt at the first post, lets the listener drop the signals this process sent
 * itself.
 */
#include "notifycenter/ZBNotificationCenter.h"

#include <systemd/sd-bus.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "runtime/Autorelease.h"
#include "runtime/ClassDefinition.h"
#include "runtime/RootMessages.h"
#include "support/ThreadSafety.h"
#include "system/Log.h"

namespace {

KRLog* centerLog() {
  static KRLog* const log = kr::immortal(kr::logCreate("com.quorvane.notifycenter", "bus"));
  return log;
}

// Bounds how long an idle listener sleeps before it looks at the stop flag again, and so how long
// the destructor's join waits for it: about 0.2 seconds.
constexpr uint64_t kListenerWaitMicroseconds = 200'000;
constexpr auto kListenerStartLimit = std::chrono::seconds(10);

struct Observer {
  uint64_t token;
  kr::Strong<KRString> name;  // null: every name
  // Shared, so that the snapshots taken for delivery call the same function object as the list
  // entry instead of copying it.
  std::shared_ptr<kr::NotifyObserver> call;
  // The list entry and its snapshots point at one flag, so a removal also reaches a delivery that
  // has already copied the entry.
  std::shared_ptr<std::atomic<bool>> removed;
};

// The center's state, shared by every thread of the process.
struct CenterState {
  kr::Mutex observersLock;
  std::vector<Observer> observers KR_GUARDED_BY(observersLock);
  uint64_t nextToken KR_GUARDED_BY(observersLock) = 1;

  kr::Mutex busLock;
  // sd-bus connections are not shared between threads.
  sd_bus* postBus KR_GUARDED_BY(busLock) = nullptr;
  bool postTried KR_GUARDED_BY(busLock) = false;
  std::string ownUniqueName KR_GUARDED_BY(busLock);  // the posting connection's name on the bus
  // Atomic, so that it can be read without waiting for a post that holds busLock.
  std::atomic<bool> reachesBus{false};
  std::atomic<bool> saidUnreachable{false};

  kr::Mutex listenerLock;
  std::thread listener KR_GUARDED_BY(listenerLock);  // owns its own connection
  std::atomic<bool> stopListening{false};

  ~CenterState() {
    // The flag must be set before the join, or the listener's loop would not end.
    stopListening.store(true);
    {
      kr::MutexLock guard(listenerLock);
      if (listener.joinable()) listener.join();
    }
    // Taken only after the join: the listener takes busLock for incoming signals, so holding it
    // while joining could block both threads for good.
    kr::MutexLock guard(busLock);
    if (postBus) sd_bus_flush_close_unref(postBus);
  }
};

CenterState& state() {
  static CenterState shared;
  return shared;
}

void sayUnreachable(CenterState& center, int error) {
  // The exchange lets just the first caller through, whether posting or listening failed first.
  if (center.saidUnreachable.exchange(true)) return;
  if (!kr::logEnabled(centerLog(), kr::LogLevel::Error)) return;
  kr::logWrite(centerLog(), kr::LogLevel::Error,
               "The system-wide notify center cannot reach the bus (%{public}s); notifications reach only the "
               "observers of this process",
               std::strerror(error));
}

void deliver(CenterState& center, const kr::PostedNotification& notification) {
  // Observers are called from a copy of the matching entries, so the lock is free while they run
  // and they may change the list. An observer added during a delivery is not in the copy and
  // misses that notification.
  std::vector<Observer> matching;
  {
    kr::MutexLock guard(center.observersLock);
    for (const Observer& observer : center.observers)
      if (!observer.name || observer.name->view() == notification.name->view()) matching.push_back(observer);
  }
  for (const Observer& observer : matching)
    if (!observer.removed->load(std::memory_order_acquire)) (*observer.call)(notification);
}

void broadcast(CenterState& center, KRString* name) {
  kr::MutexLock guard(center.busLock);
  if (!center.postTried) {
    // Set before the attempt, so a failed open is not repeated on each later post.
    center.postTried = true;
    int result = sd_bus_open_user(&center.postBus);
    const char* unique = nullptr;
    if (result >= 0) result = sd_bus_get_unique_name(center.postBus, &unique);
    if (result < 0) {
      if (center.postBus) center.postBus = sd_bus_flush_close_unref(center.postBus);
      sayUnreachable(center, -result);
      return;
    }
    // Stored before the first signal goes out, under the lock that onSignal takes to compare
    // senders, so the listener cannot see an own post without knowing the name.
    center.ownUniqueName = unique;
    center.reachesBus.store(true);
  }
  if (!center.postBus) return;
  int result = sd_bus_emit_signal(center.postBus, kr::kNotifyCenterObjectPath, kr::kNotifyCenterInterface,
                                  kr::kNotifyCenterSignal, "s", name->text().c_str());
  // Emitting may only queue the message; the flush pushes it out now, since no event loop runs on
  // this connection.
  if (result >= 0) result = sd_bus_flush(center.postBus);
  if (result < 0) {
    // The unref call returns null, so later posts stop at the check above and stay within the
    // process.
    center.postBus = sd_bus_flush_close_unref(center.postBus);
    center.reachesBus.store(false);
    sayUnreachable(center, -result);
  }
}

// Runs on the listener thread, from within sd_bus_process. It answers 0 even for a malformed
// signal, so one bad message does not end the listening.
int onSignal(sd_bus_message* message, void* userData, sd_bus_error*) {
  auto& center = *static_cast<CenterState*>(userData);
  const char* name = nullptr;
  if (sd_bus_message_read(message, "s", &name) < 0 || !name) {
    const char* sender = sd_bus_message_get_sender(message);
    if (kr::logEnabled(centerLog(), kr::LogLevel::Error))
      kr::logWrite(centerLog(), kr::LogLevel::Error, "Ignored a notify-center signal without a name from %{public}s",
                   sender ? sender : "an unknown sender");
    return 0;
  }
  const char* sender = sd_bus_message_get_sender(message);
  {
    kr::MutexLock guard(center.busLock);
    // This process's own posts reached its observers when they were made.
    if (sender && center.ownUniqueName == sender) return 0;
  }
  // Closes after each signal, so objects autoreleased by observers do not pile up on this
  // long-lived thread.
  kr::AutoreleaseScope scope;
  deliver(center, {KRString::make(name), nullptr, nullptr, true, true});
  return 0;
}

void listen(CenterState& center, std::promise<void> listening) {
  sd_bus* bus = nullptr;
  sd_bus_slot* slot = nullptr;
  int result = sd_bus_open_user(&bus);
  // The call waits for the bus to confirm the match, so once the promise is fulfilled, later
  // signals are collected for this connection.
  if (result >= 0)
    result = sd_bus_match_signal(bus, &slot, nullptr, kr::kNotifyCenterObjectPath, kr::kNotifyCenterInterface,
                                 kr::kNotifyCenterSignal, &onSignal, &center);
  if (result < 0) {
    sayUnreachable(center, -result);
    if (bus) sd_bus_flush_close_unref(bus);
    // Fulfilled on failure too, so that the thread waiting in startListening does not sit out its
    // full time limit.
    listening.set_value();
    return;
  }
  listening.set_value();
  while (!center.stopListening.load()) {
    result = sd_bus_process(bus, nullptr);
    if (result < 0) break;
    // A positive result means something was processed and more may be queued, so the loop waits
    // only once the queue is drained.
    if (result > 0) continue;
    result = sd_bus_wait(bus, kListenerWaitMicroseconds);
    if (result < 0 && result != -EINTR) break;
  }
  if (result < 0 && !center.stopListening.load()) sayUnreachable(center, -result);
  sd_bus_slot_unref(slot);
  sd_bus_flush_close_unref(bus);
}

void startListening(CenterState& center) {
  kr::MutexLock guard(center.listenerLock);
  // A thread that has ended but was not joined is still joinable, so the listener is started once,
  // even if it found no bus.
  if (center.listener.joinable()) return;
  std::promise<void> listening;
  std::future<void> ready = listening.get_future();
  center.listener = std::thread(listen, std::ref(center), std::move(listening));
  // Gives up after the limit so that a stalled bus cannot block the caller forever; the thread
  // owns the promise and carries on. The lock is held meanwhile, so a second caller also waits for
  // the outcome.
  ready.wait_for(kListenerStartLimit);
}

}  // namespace

ZBNotificationCenter* ZBNotificationCenterGetOskelNotifyCenter() {
  static ZBNotificationCenter* const center = kr::immortal(kr::create<ZBNotificationCenter>());
  return center;
}

void ZBNotificationCenterPostNotification(ZBNotificationCenter* center, KRString* name, const void* object,
                                          KRDictionary* userInfo, bool deliverImmediately) {
  if (!center || !name) return;
  CenterState& shared = state();
  deliver(shared, {kr::retained(name), object, kr::retained(userInfo), deliverImmediately, false});
  broadcast(shared, name);
}

namespace kr {

uint64_t addNotifyObserver(ZBNotificationCenter* center, KRString* name, NotifyObserver observer) {
  // Tokens count up from 1, so 0 marks a refused observer.
  if (!center || !observer) return 0;
  CenterState& shared = state();
  uint64_t token;
  {
    kr::MutexLock guard(shared.observersLock);
    token = shared.nextToken++;
    shared.observers.push_back({token, kr::retained(name), std::make_shared<NotifyObserver>(std::move(observer)),
                                std::make_shared<std::atomic<bool>>(false)});
  }
  // Comes after the insertion, so the first signal received already finds the observer, and
  // outside observersLock, so deliveries are not held up while the bus connects.
  startListening(shared);
  return token;
}

void removeNotifyObserver(ZBNotificationCenter* center, uint64_t token) {
  if (!center) return;
  CenterState& shared = state();
  kr::MutexLock guard(shared.observersLock);
  for (auto it = shared.observers.begin(); it != shared.observers.end(); ++it) {
    if (it->token != token) continue;
    // Pairs with the acquiring load in deliver, which checks the flag right before the call. An
    // unknown token matches nothing and changes nothing.
    it->removed->store(true, std::memory_order_release);
    shared.observers.erase(it);
    return;
  }
}

// Tells of the posting connection alone; whether the listener found a bus does not enter into it.
bool notifyCenterReachesBus(ZBNotificationCenter* center) { return center && state().reachesBus.load(); }

}  // namespace kr

KR_CLASS(ZBNotificationCenter, KRObject)
