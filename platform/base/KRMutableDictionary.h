// KRMutableDictionary: a dictionary whose entries may be stored and removed after it is made.
//
// Made empty with kr::create<KRMutableDictionary>() (or the class method `dictionary`).
// `setObject:forKeyedSubscript:` with a null value removes the key; `setObject:forKey:` with a
// null value, and either setter with a null key, change nothing and say so on standard error.
// Not synchronised: one thread at a time may use a mutable dictionary while it can change;
// hand other threads a `copy`.
#pragma once

#include "base/KRDictionary.h"

class KR_EXPORT KRMutableDictionary : public KRDictionary {
  KR_OBJECT(KRMutableDictionary);

 public:
  static kr::Strong<KRMutableDictionary> make();

  // Refused (with a diagnostic) when key or object is null.
  void setObjectForKey(KRObject* object, KRObject* key);
  // A null object removes the key.
  void setObjectForKeyedSubscript(KRObject* object, KRObject* key);
  void removeObjectForKey(KRObject* key);
  void removeAllObjects() { removeAllEntries(); }

 protected:
  KRMutableDictionary() = default;
};

KR_MESSAGE(setObject_forKey_, "setObject:forKey:", void(KRObject*, KRObject*));
KR_MESSAGE(setObject_forKeyedSubscript_, "setObject:forKeyedSubscript:", void(KRObject*, KRObject*));
KR_MESSAGE(removeObjectForKey_, "removeObjectForKey:", void(KRObject*));
KR_MESSAGE(removeAllObjects, "removeAllObjects", void());
