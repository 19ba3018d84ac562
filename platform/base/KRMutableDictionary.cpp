#include "base/KRMutableDictionary.h"

#include <cstdio>

#include "base/Describe.h"
#include "runtime/ClassDefinition.h"
#include "runtime/RootMessages.h"

kr::Strong<KRMutableDictionary> KRMutableDictionary::make() { return kr::create<KRMutableDictionary>(); }

void KRMutableDictionary::setObjectForKey(KRObject* object, KRObject* key) {
  if (!key || !object) {
    std::fprintf(stderr, "KRMutableDictionary setObject:forKey: the %s is null (key %s); the dictionary is unchanged\n",
                 key ? "object" : "key", kr::describe(key).c_str());
    return;
  }
  storeEntry(key, object);
}

void KRMutableDictionary::setObjectForKeyedSubscript(KRObject* object, KRObject* key) {
  if (!key) {
    std::fprintf(stderr, "KRMutableDictionary setObject:forKeyedSubscript: the key is null; the dictionary is unchanged\n");
    return;
  }
  if (object)
    storeEntry(key, object);
  else
    removeEntry(key);
}

void KRMutableDictionary::removeObjectForKey(KRObject* key) {
  if (key) removeEntry(key);
}

namespace {
void setObjectForKey(KRMutableDictionary* self, KRObject* object, KRObject* key) { self->setObjectForKey(object, key); }
void setObjectForKeyedSubscript(KRMutableDictionary* self, KRObject* object, KRObject* key) {
  self->setObjectForKeyedSubscript(object, key);
}
void removeObjectForKey(KRMutableDictionary* self, KRObject* key) { self->removeObjectForKey(key); }
void removeAllObjects(KRMutableDictionary* self) { self->removeAllObjects(); }
}  // namespace

KR_CLASS(KRMutableDictionary, KRDictionary, kr::instanceMethod<&setObjectForKey>(sel::setObject_forKey_),
         kr::instanceMethod<&setObjectForKeyedSubscript>(sel::setObject_forKeyedSubscript_),
         kr::instanceMethod<&removeObjectForKey>(sel::removeObjectForKey_),
         kr::instanceMethod<&removeAllObjects>(sel::removeAllObjects))
