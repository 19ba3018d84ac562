// The messages that every object answers, from the root class KRObject, and the root protocol.
//
// Instance methods: class_, superclass, isKindOfClass_, respondsToSelector_,
// conformsToProtocol_, init, isEqual_ (identity), hash (of the address), description
// ("<ClassName: 0x...>"). Class methods: alloc, class_ (the class itself), superclass,
// respondsToSelector_ (its class methods), conformsToProtocol_, description (the name).
#pragma once

#include <cstdint>

#include "runtime/KRProtocol.h"
#include "runtime/Send.h"

class KRString;

KR_MESSAGE(class_, "class", KRClass*());
KR_MESSAGE(superclass, "superclass", KRClass*());
KR_MESSAGE(isKindOfClass_, "isKindOfClass:", bool(KRClass*));
KR_MESSAGE(respondsToSelector_, "respondsToSelector:", bool(kr::Selector));
KR_MESSAGE(conformsToProtocol_, "conformsToProtocol:", bool(KRProtocol*));
KR_MESSAGE(alloc, "alloc", kr::Strong<KRObject>());
KR_MESSAGE(init, "init", KRObject*());
KR_MESSAGE(isEqual_, "isEqual:", bool(KRObject*));
KR_MESSAGE(hash, "hash", uint64_t());
KR_MESSAGE(description, "description", KRString*());

// The root object protocol, named KRObject like the root class.
KR_DECLARE_PROTOCOL(KRObject);

namespace kr {

namespace detail {
// The root class's description methods. A description is a string, a class the runtime only
// declares; they are defined with the string class.
KRString* instanceDescription(KRObject* self);
KRString* classDescription(KRClass* self);
}  // namespace detail

// alloc, then the init message with its arguments: the new object, or null when init gave null.
template <class T, class... A>
Strong<T> create(const Message<KRObject*(A...)>& initMessage, std::type_identity_t<A>... arguments) {
  Strong<KRObject> object = send(T::classObject(), sel::alloc);
  KRObject* initialized = send(object, initMessage, std::forward<A>(arguments)...);
  return Strong<T>(static_cast<T*>(initialized));
}

template <class T>
Strong<T> create() {
  return create<T>(sel::init);
}

}  // namespace kr
