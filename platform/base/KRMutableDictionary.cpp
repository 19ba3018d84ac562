#include "base/KRMutableDictionary.h"

#include <cstdio>

#include "support/Diagnostics.h"
#include "base/Describe.h"
#include "runtime/ClassDefinition.h"
#include "runtime/RootMessages.h"

kr::Strong<KRMutableDictionary> KRMutableDictionary::make() { return kr::create<KRMutableDictionary>(); }

void KRMutableDictionary::setObjectForKey(KRObject* object, KRObject* key) {
  if (!key || !object) {
    kr::reportDiagnostic(std::string("KRMutableDictionary setObject:forKey: the ") + (key ? "object" : "key") +
                         " is null (key " + kr::describe(key) + "); the dictionary is unchanged");
    return;
  }
  storeEntry(key, object);
}

void KRMutableDictionary::setObjectForKeyedSubscript(KRObject* object, KRObject* key) {
  if (!key) {
    kr::reportDiagnostic("KRMutableDictionary setObject:forKeyedSubscript: the key is null; the dictionary is unchanged");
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
