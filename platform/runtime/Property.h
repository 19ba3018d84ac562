// Declared properties: what a class or protocol says of a value that it exposes through a
// getter (and, unless read-only, a setter): its name, its type, how it is held, and which
// methods and instance variable stand behind it.
//
//   kr::declaredProperty(kr::property("isExpanded", sel::isExpanded, sel::setIsExpanded_)
//                            .nonatomic().storedIn("_isExpanded"))                      // in KR_CLASS
//   kr::protocolProperty(kr::readOnlyProperty("layoutPresentationStyle", sel::layoutPresentationStyle)
//                            .nonatomic())                                              // in KR_PROTOCOL
//
// A description is constant data, read back through kr::findProperty and kr::ownProperties
// (Introspection.h) or KRProtocol::properties(). It records the interface only: the getter and
// setter are ordinary methods that the class defines, and the runtime makes none of them.
// Getter and setter must agree on the value's type, or the declaration does not compile.
#pragma once

#include <string>
#include <type_traits>

#include "runtime/Message.h"

class KRProtocol;

namespace kr {

// How a property that holds an object keeps it; Assign for plain values.
enum class PropertyOwnership : unsigned char { Assign, Strong, Weak, Copy };

struct PropertyMember {
  const char* name = nullptr;
  const MessageName* getter = nullptr;
  const MessageName* setter = nullptr;  // null: read-only
  const char* type = nullptr;           // type encoding of the value (TypeEncoding.h)
  const char* className = nullptr;      // for an object of a known class
  KRProtocol* (*protocol)() = nullptr;  // for an object that conforms to a protocol
  PropertyOwnership ownership = PropertyOwnership::Assign;
  bool isNonatomic = false;
  const char* storage = nullptr;  // the instance variable behind it; null when computed

  consteval PropertyMember nonatomic() const {
    PropertyMember copy = *this;
    copy.isNonatomic = true;
    return copy;
  }
  consteval PropertyMember weak() const { return withOwnership(PropertyOwnership::Weak); }
  consteval PropertyMember strong() const { return withOwnership(PropertyOwnership::Strong); }
  consteval PropertyMember copied() const { return withOwnership(PropertyOwnership::Copy); }
  consteval PropertyMember storedIn(const char* instanceVariable) const {
    PropertyMember copy = *this;
    copy.storage = instanceVariable;
    return copy;
  }
  consteval PropertyMember conformingTo(KRProtocol* (*objectProtocol)()) const {
    PropertyMember copy = *this;
    copy.protocol = objectProtocol;
    return copy;
  }

 private:
  consteval PropertyMember withOwnership(PropertyOwnership kind) const {
    PropertyMember copy = *this;
    copy.ownership = kind;
    return copy;
  }
};

namespace detail {
template <class T>
consteval const char* propertyClassName() {
  if constexpr (std::is_pointer_v<T>) {
    using Pointee = std::remove_cv_t<std::remove_pointer_t<T>>;
    if constexpr (requires { Pointee::kClassName; }) return Pointee::kClassName;
  }
  return nullptr;
}
}  // namespace detail

// A read-write property whose getter answers T and whose setter takes T.
template <class T>
consteval PropertyMember property(const char* name, const Message<T()>& getter, const Message<void(T)>& setter) {
  return {name, &getter, &setter, TypeCode<T>::value.data(), detail::propertyClassName<T>()};
}

template <class T>
consteval PropertyMember readOnlyProperty(const char* name, const Message<T()>& getter) {
  return {name, &getter, nullptr, TypeCode<T>::value.data(), detail::propertyClassName<T>()};
}

// A property as the runtime keeps it.
struct PropertyDescription {
  std::string name;
  std::string type;
  std::string className;     // empty unless the value is an object of a named class
  std::string protocolName;  // empty unless the value is an object that conforms to a protocol
  PropertyOwnership ownership = PropertyOwnership::Assign;
  bool nonatomic = false;
  bool readOnly = false;
  std::string getter;
  std::string setter;   // empty for a read-only property
  std::string storage;  // empty for a computed one

  // "weak, nonatomic, read-write, getter g, setter s:, stored in _v", for people to read.
  std::string attributesText() const;
};

namespace detail {
PropertyDescription describeProperty(const PropertyMember& member);
}

}  // namespace kr
