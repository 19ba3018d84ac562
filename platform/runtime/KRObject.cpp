#include "runtime/KRObject.h"

#include <new>

#include "runtime/Weak.h"

namespace kr::detail {
namespace {

void freeObjectMemory(ObjectHeader& header) {
  header.~ObjectHeader();
  ::operator delete(static_cast<void*>(&header), std::align_val_t{alignof(ObjectHeader)});
}

}  // namespace

void* allocateObjectMemory(std::size_t size) {
  void* raw = ::operator new(kObjectHeaderSize + size, std::align_val_t{alignof(ObjectHeader)});
  ::new (raw) ObjectHeader();
  return static_cast<unsigned char*>(raw) + kObjectHeaderSize;
}

void destroyObject(KRObject* object) {
  ObjectHeader& header = headerOf(object);
  object->~KRObject();
  // The strong holds' collective weak unit goes last, so the memory outlives the destructor.
  if (header.weak.fetch_sub(1, std::memory_order_acq_rel) == 1) freeObjectMemory(header);
}

void releaseWeakMemory(const KRObject* object) {
  ObjectHeader& header = headerOf(object);
  if (header.strong.load(std::memory_order_relaxed) == kImmortal) return;
  if (header.weak.fetch_sub(1, std::memory_order_acq_rel) == 1) freeObjectMemory(header);
}

}  // namespace kr::detail
