// KRDictionary: an immutable map from keys to objects, each held strongly, in insertion order.
//
// Keys match by `isEqual:` and `hash`, so two strings with the same characters are the same
// key. Neither a key nor a value is ever null: a maker given a null one refuses with a
// diagnostic on standard error and answers null. A key is held as given, not copied, and must
// not change while it is a key (strings and numbers never change). Dictionaries are immutable
// and may be shared between threads freely; kr::emptyDictionary() is the shared empty one.
// The mutable form is KRMutableDictionary.
//
//   kr::Strong<KRDictionary> info = KRDictionary::make({{KR_STR("name"), name}, {KR_STR("size"), size}});
//   KRObject* value = kr::send(info, sel::objectForKey_, KR_STR("name"));
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/KRArray.h"
#include "runtime/KRObject.h"
#include "runtime/Message.h"
#include "runtime/Strong.h"

class KR_EXPORT KRDictionary : public KRObject {
  KR_OBJECT(KRDictionary);

 public:
  struct Entry {
    kr::Strong<KRObject> key;
    kr::Strong<KRObject> value;
  };

  // Null when a key or a value is null (reported on standard error). A later entry with an
  // equal key replaces the earlier one's value and keeps its place.
  static kr::Strong<KRDictionary> make(std::initializer_list<std::pair<KRObject*, KRObject*>> entries);
  static kr::Strong<KRDictionary> make(std::span<KRObject* const> keys, std::span<KRObject* const> values);

  uint64_t count() const { return entries_.size(); }
  // The value for `key`, or null when there is none (or `key` is null).
  KRObject* objectForKey(KRObject* key) const;
  // Every entry, in the order its key was first stored.
  const std::vector<Entry>& entries() const { return entries_; }
  bool isEqualToDictionary(const KRDictionary* other) const;

 protected:
  KRDictionary() = default;

  // For KRMutableDictionary; callers check for null first.
  void storeEntry(KRObject* key, KRObject* value);
  bool removeEntry(KRObject* key);
  void removeAllEntries();
  void copyEntriesFrom(const KRDictionary& other);

 private:
  friend struct KRDictionaryBuilder;
  // The index of the entry whose key equals `key`, or -1; `hash` is the key's hash.
  std::ptrdiff_t findEntry(KRObject* key, uint64_t hash) const;
  void rebuildIndex();

  // Small dictionaries, the common case, are searched through hashes_ alone; from
  // kIndexedFromCount entries on, index_ maps each hash to the entries that have it.
  static constexpr std::size_t kIndexedFromCount = 9;
  std::vector<Entry> entries_;
  std::vector<uint64_t> hashes_;
  std::unordered_multimap<uint64_t, std::size_t> index_;
};

KR_MESSAGE(dictionary, "dictionary", KRDictionary*());
KR_MESSAGE(dictionaryWithObjects_forKeys_count_, "dictionaryWithObjects:forKeys:count:",
           KRDictionary*(KRObject* const*, KRObject* const*, uint64_t));
KR_MESSAGE(objectForKey_, "objectForKey:", KRObject*(KRObject*));
KR_MESSAGE(objectForKeyedSubscript_, "objectForKeyedSubscript:", KRObject*(KRObject*));
KR_MESSAGE(allKeys, "allKeys", KRArray*());
KR_MESSAGE(allValues, "allValues", KRArray*());
KR_MESSAGE(isEqualToDictionary_, "isEqualToDictionary:", bool(KRDictionary*));

namespace kr {
// The shared, immutable empty dictionary.
KR_EXPORT KRDictionary* emptyDictionary();
}  // namespace kr
