// KRClass: a class as a run-time object, with its name, base class, metaclass and methods.
//
// Class objects are made when their library loads (see ClassDefinition.h) and live as long as
// the process; retain and release do nothing to them. A class's instance methods answer sends
// to its instances; its class methods are the instance methods of its metaclass (isa) and
// answer sends to the class object itself. The metaclass of the root class derives from the
// root class, so class objects answer the root's instance methods too.
//
// Each class keeps a dispatch table indexed by selector number, filled on first use and
// cleared where a method change makes an entry stale; readers take no lock. A table is one
// flat run of slots with room for every selector number there can be, reserved as address
// space only: a page of it becomes memory when a slot in it is first filled, and every page
// that was never written reads as empty slots. So a table costs memory for the ranges of
// numbers the class has answered, not for every name in the process; a class that has
// answered nothing yet shares one empty table. A new selector changes no table: none is ever
// copied, grown or replaced, so a read needs no bounds test and no reader can be left in a
// freed table. Everything else about a class is read and changed under the runtime's lock,
// through Introspection.h.
#pragma once

#include <atomic>
#include <cstddef>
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

// Selector numbers run from 1 to this; every dispatch table has a slot for each.
inline constexpr uint32_t kLargestSelectorNumber = (1u << 17) - 1;

// The bytes of memory that the class's own dispatch table holds: the pages of it that were written.
KR_EXPORT std::size_t dispatchTableBytes(const KRClass* cls);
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
  // This is the whole fast path of a send: two loads, taking no lock. Number 0 (a message not
  // yet looked up) is never filled.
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
