#include "accessibility/VTAccessibilitySafeCategory.h"

#include "runtime/Autorelease.h"
#include "runtime/ClassDefinition.h"
#include "runtime/Introspection.h"
#include "runtime/Send.h"
#include "toolkit/AccessibilityMessages.h"

namespace {

// The receiver is an instance of whatever class the readers were installed onto.
KRObject* safeValueForKey(KRObject* self, KRString* key) {
  if (!key) return nullptr;
  KRClass* cls = self->isa();
  auto method = kr::findMethod(cls, kr::selectorNamed(key->text()));
  if (method && method->types == "@")
    return kr::retainAutorelease(reinterpret_cast<KRObject* (*)(KRObject*)>(method->implementation)(self));
  auto variable = kr::findInstanceVariable(cls, key->text());
  if (variable && variable->read) return kr::retainAutorelease(variable->read(self));
  return nullptr;
}

KRString* stringForLabelKeyValues(KRObject* self, KRString* key) {
  KRObject* value = kr::send(self, sel::safeValueForKey_, key);
  if (!value) return nullptr;
  if (KRString* text = kr::objectCast<KRString>(value)) return text;
  if (!kr::respondsTo(value->isa(), sel::accessibilityLabel.selector())) return nullptr;
  return kr::retainAutorelease(kr::send(value, sel::accessibilityLabel));
}

}  // namespace

KR_CLASS(VTAccessibilitySafeCategory, KRObject, kr::instanceMethod<&safeValueForKey>(sel::safeValueForKey_),
         kr::instanceMethod<&stringForLabelKeyValues>(sel::_accessibilityStringForLabelKeyValues_))
