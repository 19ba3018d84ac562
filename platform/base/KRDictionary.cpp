#include "base/KRDictionary.h"

#include <cinttypes>
#include <cstdio>

#include "support/Diagnostics.h"
#include "base/Copying.h"
#include "base/Describe.h"
#include "base/KRArray.h"
#include "base/KRMutableDictionary.h"
#include "base/KRString.h"
#include "runtime/Autorelease.h"
#include "runtime/ClassDefinition.h"
#include "runtime/RootMessages.h"

struct KRDictionaryBuilder {
  // A new dictionary of class `cls` (KRDictionary or a subclass) holding the pairs, or null
  // when one of them is null.
  static kr::Strong<KRDictionary> build(KRClass* cls, const char* maker, std::span<KRObject* const> keys,
                                        std::span<KRObject* const> values) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (!keys[i] || !values[i]) {
        kr::reportDiagnostic(std::string(cls->name()) + " " + maker + " the " + (keys[i] ? "value" : "key") +
                             " of entry " + std::to_string(i) + " of " + std::to_string(keys.size()) +
                             " is null; no dictionary is made");
        return nullptr;
      }
    }
    kr::Strong<KRDictionary> dictionary = kr::objectCast<KRDictionary>(kr::send(cls, sel::alloc));
    for (std::size_t i = 0; i < keys.size(); ++i) dictionary->storeEntry(keys[i], values[i]);
    return dictionary;
  }

  static kr::Strong<KRDictionary> copyOf(KRClass* cls, const KRDictionary& source) {
    kr::Strong<KRDictionary> dictionary = kr::objectCast<KRDictionary>(kr::send(cls, sel::alloc));
    dictionary->copyEntriesFrom(source);
    return dictionary;
  }
};

kr::Strong<KRDictionary> KRDictionary::make(std::initializer_list<std::pair<KRObject*, KRObject*>> entries) {
  std::vector<KRObject*> keys, values;
  for (const auto& [key, value] : entries) {
    keys.push_back(key);
    values.push_back(value);
  }
  return make(keys, values);
}

kr::Strong<KRDictionary> KRDictionary::make(std::span<KRObject* const> keys, std::span<KRObject* const> values) {
  if (keys.size() != values.size()) {
    kr::reportDiagnostic("KRDictionary make: " + std::to_string(keys.size()) + " keys but " +
                         std::to_string(values.size()) + " values; no dictionary is made");
    return nullptr;
  }
  return KRDictionaryBuilder::build(KRDictionary::classObject(), "make:", keys, values);
}

std::ptrdiff_t KRDictionary::findEntry(KRObject* key, uint64_t hash) const {
  auto matches = [&](std::size_t i) {
    KRObject* stored = entries_[i].key.get();
    return stored == key || kr::send(stored, sel::isEqual_, key);
  };
  if (index_.empty()) {
    for (std::size_t i = 0; i < hashes_.size(); ++i)
      if (hashes_[i] == hash && matches(i)) return static_cast<std::ptrdiff_t>(i);
    return -1;
  }
  auto [first, last] = index_.equal_range(hash);
  for (auto candidate = first; candidate != last; ++candidate)
    if (matches(candidate->second)) return static_cast<std::ptrdiff_t>(candidate->second);
  return -1;
}

KRObject* KRDictionary::objectForKey(KRObject* key) const {
  if (!key || entries_.empty()) return nullptr;
  std::ptrdiff_t found = findEntry(key, kr::send(key, sel::hash));
  return found < 0 ? nullptr : entries_[found].value.get();
}

void KRDictionary::storeEntry(KRObject* key, KRObject* value) {
  uint64_t hash = kr::send(key, sel::hash);
  std::ptrdiff_t found = findEntry(key, hash);
  if (found >= 0) {
    entries_[found].value = value;
    return;
  }
  entries_.push_back({kr::Strong<KRObject>(key), kr::Strong<KRObject>(value)});
  hashes_.push_back(hash);
  if (!index_.empty())
    index_.emplace(hash, entries_.size() - 1);
  else if (entries_.size() >= kIndexedFromCount)
    rebuildIndex();
}

bool KRDictionary::removeEntry(KRObject* key) {
  std::ptrdiff_t found = findEntry(key, kr::send(key, sel::hash));
  if (found < 0) return false;
  // Moved out first: releasing the entry may run code that reads this dictionary.
  Entry removed = std::move(entries_[found]);
  entries_.erase(entries_.begin() + found);
  hashes_.erase(hashes_.begin() + found);
  rebuildIndex();
  return true;
}

void KRDictionary::removeAllEntries() {
  std::vector<Entry> removed;
  removed.swap(entries_);
  hashes_.clear();
  index_.clear();
}

void KRDictionary::copyEntriesFrom(const KRDictionary& other) {
  entries_ = other.entries_;
  hashes_ = other.hashes_;
  index_ = other.index_;
}

void KRDictionary::rebuildIndex() {
  index_.clear();
  if (hashes_.size() < kIndexedFromCount) return;
  for (std::size_t i = 0; i < hashes_.size(); ++i) index_.emplace(hashes_[i], i);
}

bool KRDictionary::isEqualToDictionary(const KRDictionary* other) const {
  if (!other) return false;
  if (other == this) return true;
  if (other->count() != count()) return false;
  for (const Entry& entry : entries_) {
    KRObject* theirs = other->objectForKey(entry.key);
    if (!theirs || !kr::send(entry.value, sel::isEqual_, theirs)) return false;
  }
  return true;
}

namespace kr {
KRDictionary* emptyDictionary() {
  static KRDictionary* const empty = immortal(KRDictionary::make({}));
  return empty;
}
}  // namespace kr

namespace {

KRDictionary* emptyDictionaryOfClass(KRClass* cls) {
  if (cls == KRDictionary::classObject()) return kr::emptyDictionary();
  return kr::autorelease(KRDictionaryBuilder::build(cls, "dictionary", {}, {}));
}

KRDictionary* dictionaryWithObjectsForKeysCount(KRClass* cls, KRObject* const* values, KRObject* const* keys,
                                                uint64_t count) {
  if (count == 0) return emptyDictionaryOfClass(cls);
  if (!values || !keys) {
    kr::reportDiagnostic(std::string(cls->name()) + " dictionaryWithObjects:forKeys:count: no list of " +
                         (values ? "keys" : "objects") + " for a count of " + std::to_string(count));
    return nullptr;
  }
  kr::Strong<KRDictionary> dictionary = KRDictionaryBuilder::build(
      cls, "dictionaryWithObjects:forKeys:count:", std::span(keys, count), std::span(values, count));
  return dictionary ? kr::autorelease(std::move(dictionary)) : nullptr;
}

KRObject* objectForKey(KRDictionary* self, KRObject* key) { return self->objectForKey(key); }
uint64_t dictionaryCount(KRDictionary* self) { return self->count(); }

KRArray* allKeys(KRDictionary* self) {
  std::vector<kr::Strong<KRObject>> keys;
  for (const KRDictionary::Entry& entry : self->entries()) keys.push_back(entry.key);
  return kr::autorelease(KRArray::make(keys));
}

KRArray* allValues(KRDictionary* self) {
  std::vector<kr::Strong<KRObject>> values;
  for (const KRDictionary::Entry& entry : self->entries()) values.push_back(entry.value);
  return kr::autorelease(KRArray::make(values));
}

bool isEqualToDictionary(KRDictionary* self, KRDictionary* other) { return self->isEqualToDictionary(other); }
bool isEqual(KRDictionary* self, KRObject* other) {
  return self->isEqualToDictionary(kr::objectCast<KRDictionary>(other));
}
uint64_t dictionaryHash(KRDictionary* self) { return self->count(); }

// An immutable dictionary is its own copy; a mutable one gives a snapshot.
kr::Strong<KRObject> copyDictionary(KRDictionary* self) {
  if (self->isa() == KRDictionary::classObject()) return kr::Strong<KRObject>(self);
  return KRDictionaryBuilder::copyOf(KRDictionary::classObject(), *self);
}
kr::Strong<KRObject> mutableCopyDictionary(KRDictionary* self) {
  return KRDictionaryBuilder::copyOf(KRMutableDictionary::classObject(), *self);
}

KRString* dictionaryDescription(KRDictionary* self) {
  std::string text = "{";
  bool first = true;
  for (const KRDictionary::Entry& entry : self->entries()) {
    if (!first) text += "; ";
    first = false;
    text += kr::describeAsItem(entry.key);
    text += " = ";
    text += kr::describeAsItem(entry.value);
  }
  text += "}";
  return kr::autorelease(KRString::make(text));
}

}  // namespace

KR_CLASS(KRDictionary, KRObject, kr::classMethod<&emptyDictionaryOfClass>(sel::dictionary),
         kr::classMethod<&dictionaryWithObjectsForKeysCount>(sel::dictionaryWithObjects_forKeys_count_),
         kr::instanceMethod<&objectForKey>(sel::objectForKey_),
         kr::instanceMethod<&objectForKey>(sel::objectForKeyedSubscript_),
         kr::instanceMethod<&dictionaryCount>(sel::count), kr::instanceMethod<&allKeys>(sel::allKeys),
         kr::instanceMethod<&allValues>(sel::allValues),
         kr::instanceMethod<&isEqualToDictionary>(sel::isEqualToDictionary_),
         kr::instanceMethod<&isEqual>(sel::isEqual_), kr::instanceMethod<&dictionaryHash>(sel::hash),
         kr::instanceMethod<&dictionaryDescription>(sel::description),
         kr::instanceMethod<&copyDictionary>(sel::copy), kr::instanceMethod<&mutableCopyDictionary>(sel::mutableCopy))
