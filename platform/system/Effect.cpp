/*
 * Delivers posted effects to the registered observers and gives objects lasting ids by which
 * effects can name them. A post passes the observer count first, then numbers the effect and calls
 * the observers under the stream's lock. The object ids sit in a table of their own with a
 * separate lock. A recorder is one more observer, which appends copies to its own list.
 */
#include "system/Effect.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "runtime/KRClass.h"
#include "support/ProcessLifetime.h"
#include "support/ThreadSafety.h"
#include "runtime/Weak.h"

namespace kr {

namespace detail {
// Changed under the stream's lock, in step with the observer list, but read without it by posters;
// the release on each change pairs with their acquire.
std::atomic<int> effectObserverCount{0};
}  // namespace detail

namespace {

struct EffectStream {
  kr::Mutex lock;
  uint64_t nextSequence KR_GUARDED_BY(lock) = 1;
  // Starts at 1, so the 0 that a recorder holds before registering names no observer.
  uint64_t nextObserverNumber KR_GUARDED_BY(lock) = 1;
  std::vector<std::pair<uint64_t, EffectObserver>> observers KR_GUARDED_BY(lock);
};

// Never destroyed: threads may still post while the process exits.
EffectStream& stream() {
  static kr::ProcessLifetime<EffectStream> instance;
  return *instance;
}

struct ObjectIds {
  struct Entry {
    uint64_t id;
    // Keeps the memory, not the object: while the entry lives no other object can take the
    // address, so an address and its id always name the same object.
    Weak<KRObject> memory;
  };
  kr::Mutex lock;
  uint64_t nextId KR_GUARDED_BY(lock) = 1;
  uint64_t insertionsSinceSweep KR_GUARDED_BY(lock) = 0;
  std::unordered_map<const KRObject*, Entry> entries KR_GUARDED_BY(lock);
};

ObjectIds& objectIds() {
  static kr::ProcessLifetime<ObjectIds> instance;
  return *instance;
}

}  // namespace

void detail::postEffectNow(std::string_view kind, nlohmann::json details) {
  EffectStream& effects = stream();
  kr::MutexLock guard(effects.lock);
  // The poster read the count without the lock, so the last observer may have left since. Such an
  // effect uses up no sequence number.
  if (effects.observers.empty()) return;
  Effect effect{effects.nextSequence++, std::string(kind),
                details.is_object() ? std::move(details) : nlohmann::json::object()};
  // The lock is not recursive, so an observer must not add or remove observers from inside this
  // call either.
  for (auto& [number, observer] : effects.observers) observer(effect);
}

uint64_t addEffectObserver(EffectObserver observer) {
  EffectStream& effects = stream();
  kr::MutexLock guard(effects.lock);
  uint64_t number = effects.nextObserverNumber++;
  effects.observers.emplace_back(number, std::move(observer));
  detail::effectObserverCount.fetch_add(1, std::memory_order_release);
  return number;
}

void removeEffectObserver(uint64_t observerNumber) {
  EffectStream& effects = stream();
  kr::MutexLock guard(effects.lock);
  auto removed = std::remove_if(effects.observers.begin(), effects.observers.end(),
                                [&](auto& entry) { return entry.first == observerNumber; });
  // An unknown number, or one removed before, must leave the count alone: lowering it could make
  // posters skip observers still registered.
  if (removed == effects.observers.end()) return;
  effects.observers.erase(removed, effects.observers.end());
  detail::effectObserverCount.fetch_sub(1, std::memory_order_release);
}

nlohmann::json objectReference(const KRObject* object) {
  if (!object) return nullptr;
  ObjectIds& ids = objectIds();
  uint64_t id;
  {
    kr::MutexLock guard(ids.lock);
    auto found = ids.entries.find(object);
    if (found != ids.entries.end()) {
      id = found->second.id;
    } else {
      // Entries of objects that are gone are dropped now and then; their ids are never reused.
      if (++ids.insertionsSinceSweep >= 256) {
        // Reached on the 256th new object since the last sweep, just before that object gets its
        // own entry.
        ids.insertionsSinceSweep = 0;
        std::erase_if(ids.entries, [](auto& entry) { return entry.second.memory.expired(); });
      }
      id = ids.nextId++;
      ids.entries.emplace(object, ObjectIds::Entry{id, Weak<KRObject>(const_cast<KRObject*>(object))});
    }
  }
  return {{"class", object->isa()->name()}, {"id", id}};
}

EffectRecorder::EffectRecorder() {
  observer_ = addEffectObserver([this](const Effect& effect) {
    // Taken inside the stream's lock; the readers below take this one alone, so the two are not
    // locked in reverse order.
    kr::MutexLock guard(lock_);
    effects_.push_back(effect);
  });
}

// Removal takes the stream's lock and so waits out a call in progress; after it this observer can
// no longer append to the list about to be destroyed.
EffectRecorder::~EffectRecorder() { removeEffectObserver(observer_); }

std::vector<Effect> EffectRecorder::effects() const {
  kr::MutexLock guard(lock_);
  return effects_;
}

std::vector<Effect> EffectRecorder::effectsOfKind(std::string_view kind) const {
  kr::MutexLock guard(lock_);
  std::vector<Effect> matching;
  for (const Effect& effect : effects_)
    if (effect.kind == kind) matching.push_back(effect);
  return matching;
}

std::vector<std::string> EffectRecorder::kinds() const {
  kr::MutexLock guard(lock_);
  std::vector<std::string> kinds;
  for (const Effect& effect : effects_) kinds.push_back(effect.kind);
  return kinds;
}

void EffectRecorder::clear() {
  kr::MutexLock guard(lock_);
  effects_.clear();
}

}  // namespace kr
