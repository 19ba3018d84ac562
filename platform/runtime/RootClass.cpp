#include <cinttypes>

#include "runtime/Autorelease.h"
#include "runtime/ClassDefinition.h"
#include "runtime/Introspection.h"
#include "runtime/RootMessages.h"

KRObject::~KRObject() = default;
void KRObject::krClassAnchor() {}

namespace {

KRClass* instanceClass(KRObject* self) { return self->isa(); }
KRClass* classItself(KRClass* self) { return self; }
KRClass* instanceSuperclass(KRObject* self) { return self->isa()->superclass(); }
KRClass* classSuperclass(KRClass* self) { return self->superclass(); }
bool isKindOfClass(KRObject* self, KRClass* cls) { return kr::isKindOf(self, cls); }
// Class objects answer through their metaclass, so this serves `+respondsToSelector:` too.
bool respondsToSelector(KRObject* self, kr::Selector selector) { return kr::respondsTo(self->isa(), selector); }
bool instanceConformsToProtocol(KRObject* self, KRProtocol* protocol) {
  return kr::classConformsTo(self->isa(), protocol);
}
bool classConformsToProtocol(KRClass* self, KRProtocol* protocol) { return kr::classConformsTo(self, protocol); }
kr::Strong<KRObject> allocate(KRClass* self) { return kr::Strong<KRObject>(kr::adopt, self->createInstance()); }
KRObject* initialize(KRObject* self) { return self; }
bool isEqual(KRObject* self, KRObject* other) { return self == other; }
uint64_t addressHash(KRObject* self) { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(self) >> 4); }


}  // namespace

KR_CLASS_DEFINITION(KRObject, "KRObject", exported, nullptr, &::kr::detail::Construct<KRObject>::make,
                    kr::instanceMethod<&instanceClass>(sel::class_),
                    kr::instanceMethod<&instanceSuperclass>(sel::superclass),
                    kr::instanceMethod<&isKindOfClass>(sel::isKindOfClass_),
                    kr::instanceMethod<&respondsToSelector>(sel::respondsToSelector_),
                    kr::instanceMethod<&instanceConformsToProtocol>(sel::conformsToProtocol_),
                    kr::instanceMethod<&initialize>(sel::init), kr::instanceMethod<&isEqual>(sel::isEqual_),
                    kr::instanceMethod<&addressHash>(sel::hash),
                    kr::instanceMethod<&kr::detail::instanceDescription>(sel::description),
                    kr::classMethod<&allocate>(sel::alloc), kr::classMethod<&classItself>(sel::class_),
                    kr::classMethod<&classSuperclass>(sel::superclass),
                    kr::classMethod<&classConformsToProtocol>(sel::conformsToProtocol_),
                    kr::classMethod<&kr::detail::classDescription>(sel::description))
KRClass* KRObject::classObject() { return kr_class_KRObject(); }

KR_PROTOCOL(KRObject, kr::requiredInstanceMethod(sel::class_), kr::requiredInstanceMethod(sel::superclass),
            kr::requiredInstanceMethod(sel::isKindOfClass_), kr::requiredInstanceMethod(sel::respondsToSelector_),
            kr::requiredInstanceMethod(sel::conformsToProtocol_), kr::requiredInstanceMethod(sel::isEqual_),
            kr::requiredInstanceMethod(sel::hash), kr::requiredInstanceMethod(sel::description))

namespace {
// The root class adopts the root protocol; recorded once both exist.
[[maybe_unused]] const bool rootAdoptsRootProtocol =
    (kr::addProtocol(KRObject::classObject(), KR_PROTOCOL_OBJECT(KRObject)), true);
}  // namespace
