#include "base/KRArray.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "support/Check.h"
#include "support/Diagnostics.h"
#include "base/Copying.h"
#include "base/Describe.h"
#include "base/KRString.h"
#include "runtime/Autorelease.h"
#include "runtime/ClassDefinition.h"
#include "runtime/RootMessages.h"

namespace {

// A new, empty array that its maker fills before anyone else sees it.
kr::Strong<KRArray> allocateArray() {
  return kr::objectCast<KRArray>(kr::send(KRArray::classObject(), sel::alloc));
}

void refuseNullEntry(const char* maker, std::size_t count, std::size_t index) {
  kr::reportDiagnostic(std::string("KRArray ") + maker + " entry " + std::to_string(index) + " of " +
                       std::to_string(count) + " is null; an array cannot hold null, so no array is made");
}

}  // namespace

struct KRArrayBuilder {
  template <class Items>
  static kr::Strong<KRArray> build(const char* maker, const Items& items) {
    std::size_t index = 0;
    for (const auto& item : items) {
      if (!item) {
        refuseNullEntry(maker, items.size(), index);
        return nullptr;
      }
      ++index;
    }
    kr::Strong<KRArray> array = allocateArray();
    array->objects_.reserve(items.size());
    for (const auto& item : items) array->objects_.emplace_back(item);
    return array;
  }
};

kr::Strong<KRArray> KRArray::make(std::span<KRObject* const> objects) {
  return KRArrayBuilder::build("make:", objects);
}

kr::Strong<KRArray> KRArray::make(const std::vector<kr::Strong<KRObject>>& objects) {
  return KRArrayBuilder::build("make:", objects);
}

KRObject* KRArray::objectAtIndex(uint64_t index) const {
  KR_CHECK(index < objects_.size(), "KRArray objectAtIndex: index " + std::to_string(index) +
                                        " is beyond the end of an array of " + std::to_string(objects_.size()));
  return objects_[index].get();
}

uint64_t KRArray::indexOfObject(KRObject* object) const {
  if (!object) return kNotFound;
  for (std::size_t i = 0; i < objects_.size(); ++i)
    if (objects_[i].get() == object || kr::send(objects_[i], sel::isEqual_, object)) return i;
  return kNotFound;
}

bool KRArray::isEqualToArray(KRArray* other) const {
  if (!other) return false;
  if (other == this) return true;
  if (other->objects_.size() != objects_.size()) return false;
  for (std::size_t i = 0; i < objects_.size(); ++i)
    if (!kr::send(objects_[i], sel::isEqual_, other->objects_[i].get())) return false;
  return true;
}

namespace kr {
KRArray* emptyArray() {
  static KRArray* const empty = immortal(KRArray::make(std::span<KRObject* const>()));
  return empty;
}
}  // namespace kr

namespace {

KRArray* emptyArrayOfClass(KRClass*) { return kr::emptyArray(); }

KRArray* arrayWithObjectsCount(KRClass*, KRObject* const* objects, uint64_t count) {
  if (count == 0) return kr::emptyArray();
  if (!objects) {
    std::fprintf(stderr, "KRArray arrayWithObjects:count: no list of objects for a count of %" PRIu64 "\n", count);
    return nullptr;
  }
  kr::Strong<KRArray> array =
      KRArrayBuilder::build("arrayWithObjects:count:", std::span<KRObject* const>(objects, count));
  return array ? kr::autorelease(std::move(array)) : nullptr;
}

uint64_t arrayCount(KRArray* self) { return self->count(); }
KRObject* objectAtIndex(KRArray* self, uint64_t index) { return self->objectAtIndex(index); }
KRObject* firstObject(KRArray* self) { return self->firstObject(); }
KRObject* lastObject(KRArray* self) { return self->lastObject(); }
bool containsObject(KRArray* self, KRObject* object) { return self->indexOfObject(object) != KRArray::kNotFound; }
uint64_t indexOfObject(KRArray* self, KRObject* object) { return self->indexOfObject(object); }
bool isEqualToArray(KRArray* self, KRArray* other) { return self->isEqualToArray(other); }
bool isEqual(KRArray* self, KRObject* other) { return self->isEqualToArray(kr::objectCast<KRArray>(other)); }
uint64_t arrayHash(KRArray* self) { return self->count(); }
kr::Strong<KRObject> copyArray(KRArray* self) { return kr::Strong<KRObject>(self); }

KRString* arrayDescription(KRArray* self) {
  std::string text = "(";
  bool first = true;
  for (KRObject* item : *self) {
    if (!first) text += ", ";
    first = false;
    text += kr::describeAsItem(item);
  }
  text += ")";
  return kr::autorelease(KRString::make(text));
}

}  // namespace

KR_CLASS(KRArray, KRObject, kr::classMethod<&emptyArrayOfClass>(sel::array),
         kr::classMethod<&arrayWithObjectsCount>(sel::arrayWithObjects_count_),
         kr::instanceMethod<&arrayCount>(sel::count), kr::instanceMethod<&objectAtIndex>(sel::objectAtIndex_),
         kr::instanceMethod<&firstObject>(sel::firstObject), kr::instanceMethod<&lastObject>(sel::lastObject),
         kr::instanceMethod<&containsObject>(sel::containsObject_),
         kr::instanceMethod<&indexOfObject>(sel::indexOfObject_),
         kr::instanceMethod<&isEqualToArray>(sel::isEqualToArray_), kr::instanceMethod<&isEqual>(sel::isEqual_),
         kr::instanceMethod<&arrayHash>(sel::hash), kr::instanceMethod<&arrayDescription>(sel::description),
         kr::instanceMethod<&copyArray>(sel::copy))
