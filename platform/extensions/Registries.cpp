// The process-wide registries of request methods and extension points.
#include <cstdio>
#include <mutex>
#include <deque>

#include "extensions/ExtensionPoint.h"
#include "extensions/RequestMethod.h"
#include "support/ProcessLifetime.h"
#include "support/ThreadSafety.h"

namespace kr {

namespace {

struct Registries {
  kr::Mutex lock;
  std::deque<RequestMethod> methods KR_GUARDED_BY(lock);  // a deque, so that found entries never move
  std::deque<ExtensionPoint> points KR_GUARDED_BY(lock);
};

// Built on first use, since registrations run while libraries load, possibly before this library's
// own globals would be ready.
Registries& registries() {
  static kr::ProcessLifetime<Registries> instance;
  return *instance;
}

}  // namespace

// A name is unique per target, so an object method and a class method may share one. A repeated
// registration is ignored without a message, and the first stays.
void registerRequestMethod(const RequestMethod& method) {
  Registries& all = registries();
  kr::MutexLock guard(all.lock);
  for (const RequestMethod& existing : all.methods)
    if (existing.target == method.target && std::string_view(existing.message->name()) == method.message->name())
      return;
  all.methods.push_back(method);
}

// The pointer stays good after the lock is released: entries are only ever appended, and appending
// to a deque moves none of them.
const RequestMethod* findRequestMethod(std::string_view name, RequestTarget target) {
  Registries& all = registries();
  kr::MutexLock guard(all.lock);
  for (const RequestMethod& method : all.methods)
    if (method.target == target && name == method.message->name()) return &method;
  return nullptr;
}

// The entry is copied but its name is only a pointer, so the text must outlive the registry, as a
// string literal does.
void registerExtensionPoint(const ExtensionPoint& point) {
  Registries& all = registries();
  kr::MutexLock guard(all.lock);
  for (const ExtensionPoint& existing : all.points) {
    if (std::string_view(existing.name) == point.name) {
      std::fprintf(stderr, "extension point \"%s\" is registered twice; the first registration stands\n", point.name);
      return;
    }
  }
  all.points.push_back(point);
}

// Names are compared by their text and must match exactly; null means that no such point is
// registered.
const ExtensionPoint* findExtensionPoint(std::string_view name) {
  Registries& all = registries();
  kr::MutexLock guard(all.lock);
  for (const ExtensionPoint& point : all.points)
    if (name == point.name) return &point;
  return nullptr;
}

}  // namespace kr
