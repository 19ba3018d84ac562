// KRArray: an immutable, ordered list of objects, each held strongly.
//
// An array never holds null: making one from a list with a null entry is refused with a
// diagnostic on standard error, and the maker answers null. Reading past the end is a
// programming error that stops the process with a message naming the index and the count.
// Arrays are immutable and may be shared between threads freely; kr::emptyArray() is the
// shared empty array, made once and never destroyed.
//
//   kr::Strong<KRArray> list = KRArray::make({first, second});
//   for (KRObject* item : *list) ...
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

#include "runtime/KRObject.h"
#include "runtime/Message.h"
#include "runtime/Strong.h"

class KR_EXPORT KRArray : public KRObject {
  KR_OBJECT(KRArray);

 public:
  // Null when an entry is null (reported on standard error).
  static kr::Strong<KRArray> make(std::span<KRObject* const> objects);
  static kr::Strong<KRArray> make(std::initializer_list<KRObject*> objects) {
    return make(std::span<KRObject* const>(objects.begin(), objects.size()));
  }
  static kr::Strong<KRArray> make(const std::vector<kr::Strong<KRObject>>& objects);

  uint64_t count() const { return objects_.size(); }
  KRObject* objectAtIndex(uint64_t index) const;
  KRObject* firstObject() const { return objects_.empty() ? nullptr : objects_.front().get(); }
  KRObject* lastObject() const { return objects_.empty() ? nullptr : objects_.back().get(); }
  // The first index whose object is equal (isEqual:) to `object`, or kNotFound.
  uint64_t indexOfObject(KRObject* object) const;
  bool isEqualToArray(KRArray* other) const;

  static constexpr uint64_t kNotFound = UINT64_MAX;

  class Iterator {
   public:
    using difference_type = std::ptrdiff_t;
    using value_type = KRObject*;
    explicit Iterator(const kr::Strong<KRObject>* at = nullptr) : at_(at) {}
    KRObject* operator*() const { return at_->get(); }
    Iterator& operator++() {
      ++at_;
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++at_;
      return before;
    }
    bool operator==(const Iterator&) const = default;

   private:
    const kr::Strong<KRObject>* at_;
  };
  Iterator begin() const { return Iterator(objects_.data()); }
  Iterator end() const { return Iterator(objects_.data() + objects_.size()); }

 protected:
  KRArray() = default;

 private:
  friend struct KRArrayBuilder;
  std::vector<kr::Strong<KRObject>> objects_;
};

KR_MESSAGE(array, "array", KRArray*());
KR_MESSAGE(arrayWithObjects_count_, "arrayWithObjects:count:", KRArray*(KRObject* const*, uint64_t));
KR_MESSAGE(count, "count", uint64_t());
KR_MESSAGE(objectAtIndex_, "objectAtIndex:", KRObject*(uint64_t));
KR_MESSAGE(firstObject, "firstObject", KRObject*());
KR_MESSAGE(lastObject, "lastObject", KRObject*());
KR_MESSAGE(containsObject_, "containsObject:", bool(KRObject*));
KR_MESSAGE(indexOfObject_, "indexOfObject:", uint64_t(KRObject*));
KR_MESSAGE(isEqualToArray_, "isEqualToArray:", bool(KRArray*));

namespace kr {
// The shared, immutable empty array.
KR_EXPORT KRArray* emptyArray();
}  // namespace kr
