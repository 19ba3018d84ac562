// Effects: what a platform piece did that the host of an extension program must be able to see.
//
// A platform piece posts an effect when it does something observable on the program's behalf
// (a view controller presented, a presentation completed, a layout request, a log line, a
// request handed to a platform service). Whoever drives the program observes the effects in the
// order they were posted: the extension runtime writes each one to its host as it happens, and
// tests record them with kr::EffectRecorder. With no observer, posting costs one atomic load.
//
//   kr::postEffect("layoutRequest", [&] { return nlohmann::json{{"view", kr::objectReference(view)}}; });
//
// Threads: effects may be posted from any thread. Observers are called one at a time, under the
// stream's lock, in the order of posting; an observer must not post an effect itself.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/Export.h"
#include "support/ThreadSafety.h"

class KRObject;

namespace kr {

struct Effect {
  // Number of the effect in the process, from 1, in the order of posting.
  uint64_t sequence = 0;
  // What happened, in lower camel case ("presentation", "layoutRequest", "log").
  std::string kind;
  // The facts of it: a JSON object that has no "effect" key of its own.
  nlohmann::json details;
};

using EffectObserver = std::function<void(const Effect&)>;

namespace detail {
KR_EXPORT extern std::atomic<int> effectObserverCount;
KR_EXPORT void postEffectNow(std::string_view kind, nlohmann::json details);
}  // namespace detail

inline bool effectsObserved() { return detail::effectObserverCount.load(std::memory_order_acquire) > 0; }

// Posts an effect whose details `buildDetails` gives; the details are built only when observed.
template <class BuildDetails>
inline void postEffect(std::string_view kind, BuildDetails&& buildDetails) {
  if (!effectsObserved()) [[likely]]
    return;
  detail::postEffectNow(kind, std::forward<BuildDetails>(buildDetails)());
}

// Registers an observer; the number hands it back to removeEffectObserver.
KR_EXPORT uint64_t addEffectObserver(EffectObserver observer);
KR_EXPORT void removeEffectObserver(uint64_t observerNumber);

// An object named in an effect or an answer: {"class": "VTView", "id": 7}, or null for null.
// The id is the object's own for the life of the process: no other object ever gets it.
KR_EXPORT nlohmann::json objectReference(const KRObject* object);

// Records every effect posted while it lives, for tests and in-process hosts. Thread-safe.
class KR_EXPORT EffectRecorder {
 public:
  EffectRecorder();
  ~EffectRecorder();
  EffectRecorder(const EffectRecorder&) = delete;
  EffectRecorder& operator=(const EffectRecorder&) = delete;

  std::vector<Effect> effects() const;
  // The recorded effects of one kind, in order.
  std::vector<Effect> effectsOfKind(std::string_view kind) const;
  // The kinds of the recorded effects, in order.
  std::vector<std::string> kinds() const;
  void clear();

 private:
  mutable kr::Mutex lock_;
  std::vector<Effect> effects_ KR_GUARDED_BY(lock_);
  uint64_t observer_ = 0;
};

}  // namespace kr
