// KRClass: a class as a run-time object, with its name, base class, metaclass and methods.
//
// Class objects are made when their library loads (see ClassDefinition.h) and live as long as
// the process; retain and release do nothing to them. A class's instance methods answer sends
// to its instances; its class methods are the instance methods of its metaclass (isa) and
// answer sends to the class object itself. The metaclass of the root class derives from the
// root class, so class objects answer the root's instance methods too.
//
// Each class keeps a dispatch table indexed by selector number, filled on first use and
// cleared (or, when a method is replaced by one of the same types, refilled) where a method
// change makes an entry stale; readers take no lock. The table has two levels. The top level
// has one entry for each range of 64 selector numbers and sits in the class's own static
// storage, right behind the class object (ClassStorage in ClassDefinition.h): zero, in storage
// that takes memory only once written. A nonzero entry is the offset of the range's leaf, 64
// slots, in the runtime's leaf arena; zero is the arena's first leaf, which is never handed
// out and so reads as empty slots. A class gets a leaf for a range when it first answers a
// message numbered in it, so its table costs memory for the ranges it has answered, not for
// every name in the process. A send reads the top entry through the class pointer and then the
// slot: two dependent loads after the class, as many as a flat table. A new selector changes
// no table, and no leaf is ever moved, copied or freed, so a read needs no bounds test and no
// reader can be left in freed memory. Everything else about a class is read and changed under
// the runtime's lock, through Introspection.h.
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

// A leaf holds the slots of 64 consecutive selector numbers; the top level has an entry per leaf.
inline constexpr uint32_t kLeafSlotBits = 6;
inline constexpr uint32_t kLeafSlots = 1u << kLeafSlotBits;
inline constexpr uint32_t kDispatchRanges = (kLargestSelectorNumber + 1) >> kLeafSlotBits;

// Every leaf of every class in the process, carved in order and never given back. Memory is
// taken only by the pages that have been written. 64 MiB holds 131,071 leaves besides the
// empty one: as many as 64 classes each answering a message in every range there is, far more
// than a process of real classes uses (a class typically answers in a handful of ranges);
// past that, the program stops with a diagnostic that says the arena is full. Programs reach the arena through this pointer, not through the arena's own symbol, which a
// program would copy whole into its own memory when it starts.
inline constexpr std::size_t kLeafArenaSlots = (std::size_t{64} << 20) / sizeof(KRImp);
KR_EXPORT extern std::atomic<KRImp>* const dispatchLeaves;

// The bytes of dispatch table that the class holds: its leaves, and the part of its top level
// that covers the names in the process (nothing for a class that has answered no message).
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
  // This is the whole fast path of a send: the range's top entry, then the slot in its leaf,
  // taking no lock. Number 0 (a message not yet looked up) is never filled.
  KRImp cachedImplementationFor(const kr::MessageName& message) const {
    uint32_t index = message.cachedIndex();
    // The slot's place within a leaf is known before the top entry is read, so the entry is
    // the last thing the slot's address waits for.
    std::atomic<KRImp>* column = kr::detail::dispatchLeaves + (index & (kr::detail::kLeafSlots - 1));
    uint32_t leaf = std::atomic_ref<uint32_t>(dispatchRanges()[index >> kr::detail::kLeafSlotBits])
                        .load(std::memory_order_acquire);
    return column[leaf].load(std::memory_order_relaxed);
  }

  // A new instance with one strong count, or null for a class that cannot make instances.
  KRObject* createInstance();

 private:
  friend struct kr::detail::ClassRealizer;
  KRClass() = default;

  // The top level of the dispatch table: kDispatchRanges leaf offsets in the class's storage,
  // right behind this object (laid out by ClassStorage).
  uint32_t* dispatchRanges() const {
    return reinterpret_cast<uint32_t*>(reinterpret_cast<uintptr_t>(this) + sizeof(KRClass));
  }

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
