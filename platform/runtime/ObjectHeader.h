// The bookkeeping that precedes every object in memory: its strong and weak counts.
//
// The header sits in the sixteen bytes in front of the C++ object, in the same allocation, so
// that it outlives the object's destruction for as long as weak references still point at the
// memory. Counts are atomic: any thread may retain, release or read weakly at any time.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace kr {

struct alignas(16) ObjectHeader {
  // Strong holds on the object. kImmortal marks objects that are never destroyed (class
  // objects, constant strings, closures that capture nothing).
  std::atomic<uint32_t> strong{1};
  // Weak references to the memory, plus one unit held collectively by the strong holds; the
  // memory is freed when this reaches zero, never before the object's destructor has run.
  std::atomic<uint32_t> weak{1};
  uint64_t reserved = 0;
};

inline constexpr uint32_t kImmortal = 0xFFFFFFFFu;
inline constexpr std::size_t kObjectHeaderSize = sizeof(ObjectHeader);
static_assert(kObjectHeaderSize == 16, "objects must stay 16-byte aligned behind their header");

template <class T>
inline ObjectHeader& headerOf(const T* object) {
  return *reinterpret_cast<ObjectHeader*>(reinterpret_cast<uintptr_t>(object) - kObjectHeaderSize);
}

// Raw memory for an object placed in static storage: header first, the object right behind.
template <std::size_t ObjectSize>
struct alignas(16) StaticObjectStorage {
  unsigned char bytes[kObjectHeaderSize + ObjectSize];
};

}  // namespace kr
