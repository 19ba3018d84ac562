// KRClass: a class as a run-time object, with its name, base class, metaclass and methods.
//
// Class objects are made when their library loads (see ClassDefinition.h) and live as long as
// the process; retain and release do nothing to them. A class's instance methods answer sends
// to its instances; its class methods are the instance methods of its metaclass (isa) and
// answer sends to the class object itself. The metaclass of the root class derives from the
// root class, so class objects answer the root's instance methods too.
//
// Each class keeps a dispatch table indexed by selector number, filled on first use and
// cleared where a method change makes an entry stale; readers take no lock. Every table has a
// slot for every selector number handed out so far (a class that has answered nothing yet
// shares one empty table), so a read needs no bounds test. Tables that a larger one replaced
// stay allocated, since readers may still be in them. Everything else about a class is read
// and changed under the runtime's lock, through Introspection.h.
#pragma once

#include <atomic>
#include <cstdint>

#include "runtime/KRObject.h"
#include "runtime/Message.h"
#include "runtime/Strong.h"

using KRImp = void (*)();

namespace kr {
using ObjectReader = KRObject* (*)(KRObject*);
}

namespace kr::detail {
struct ClassData;
struct ClassRealizer;
KR_EXPORT KRImp lookUpSlow(KRClass* cls, const MessageName& message);
// Grows every dispatch table to at least `slotCount` slots; called before a new selector number
// is handed out.
void reserveDispatchSlots(uint32_t slotCount);
}  // namespace kr::detail

class KR_EXPORT KRClass final : public KRObject {
  KR_OBJECT(KRClass);

 public:
  const char* name() const;
  KRClass* superclass() const { return superclass_.load(std::memory_order_acquire); }
  KRClass* metaclass() const { return isa(); }
  bool isMetaclass() const;
  // True when this class is `other` or derives from it.
  bool isSubclassOfClass(const KRClass* other) const;

  // The implementation that answers `message` for instances of this class, or null.
  KRImp implementationFor(const kr::MessageName& message) {
    if (KRImp imp = cachedImplementationFor(message)) [[likely]]
      return imp;
    return kr::detail::lookUpSlow(this, message);
  }

  // The implementation in this class's dispatch table, or null when the table has none yet.
  // This is the whole fast path of a send: two loads, taking no lock. The number is loaded
  // before the table (acquire), so the table seen is one that has its slot.
  KRImp cachedImplementationFor(const kr::MessageName& message) const {
    uint32_t index = message.cachedIndex();
    return slots_.load(std::memory_order_acquire)[index].load(std::memory_order_relaxed);
  }

  // A new instance with one strong count, or null for a class that cannot make instances.
  KRObject* createInstance();

 private:
  friend struct kr::detail::ClassRealizer;
  KRClass() = default;

  std::atomic<std::atomic<KRImp>*> slots_{nullptr};
  std::atomic<KRClass*> superclass_{nullptr};
  kr::detail::ClassData* data_ = nullptr;
};

namespace kr {

// True when `object` is an instance of `cls` or of a class derived from it; false for null.
inline bool isKindOf(const KRObject* object, const KRClass* cls) {
  return object && object->isa()->isSubclassOfClass(cls);
}

template <class T, class U>
T* objectCast(U* object) {
  return isKindOf(object, T::classObject()) ? static_cast<T*>(object) : nullptr;
}

template <class T, class U>
Strong<T> objectCast(Strong<U>&& object) {
  if (!isKindOf(object.get(), T::classObject())) return nullptr;
  return Strong<T>(adopt, static_cast<T*>(object.leak()));
}

}  // namespace kr
