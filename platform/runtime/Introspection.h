// Reading and changing classes at run time: lookup by name, method, instance-variable and
// property descriptions, adding and replacing methods, and changing a class's base.
//
// All of these take the runtime's lock and may be called from any thread. A change of methods
// takes effect for every later send, on every thread; sends already under way finish with the
// implementation they found.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/KRClass.h"
#include "runtime/KRProtocol.h"
#include "runtime/Property.h"

namespace kr {

struct MethodDescription {
  Selector selector;
  KRImp implementation;
  std::string types;
  KRClass* owner;  // the class in the chain that holds the method
  // The class named for each argument that must be of one (null entries for the others); null
  // for a method installed at run time, whose arguments the runtime knows only by their codes.
  const char* const* argumentClasses = nullptr;
};

struct InstanceVariableDescription {
  std::string name;
  std::string typeName;
  ObjectReader read;  // null for values that are not objects
  KRClass* owner;
};

// The class registered under `name`, or null.
KR_EXPORT KRClass* lookUpClass(std::string_view name);
// Names of every registered class, in the order they were registered.
KR_EXPORT std::vector<std::string> registeredClassNames();

// The method that answers `selector` for instances of `cls` (search through the class chain);
// for class methods pass cls->metaclass().
KR_EXPORT std::optional<MethodDescription> findMethod(KRClass* cls, Selector selector);
// The methods that `cls` itself holds, in the order they were added.
KR_EXPORT std::vector<MethodDescription> ownMethods(KRClass* cls);
KR_EXPORT bool respondsTo(KRClass* cls, Selector selector);

KR_EXPORT std::optional<InstanceVariableDescription> findInstanceVariable(KRClass* cls, std::string_view name);
KR_EXPORT std::vector<InstanceVariableDescription> ownInstanceVariables(KRClass* cls);

// The property that `cls` or one of its bases declares under `name` (Property.h).
KR_EXPORT std::optional<PropertyDescription> findProperty(KRClass* cls, std::string_view name);
// The properties that `cls` itself declares, in the order of its definition.
KR_EXPORT std::vector<PropertyDescription> ownProperties(KRClass* cls);

KR_EXPORT bool classConformsTo(KRClass* cls, const KRProtocol* protocol);
KR_EXPORT std::vector<KRProtocol*> ownProtocols(KRClass* cls);
// Records that `cls` adopts `protocol`.
KR_EXPORT void addProtocol(KRClass* cls, KRProtocol* protocol);

// Gives `cls` its own method for `selector`, replacing the one it held, if any. Returns the
// method it held before (not an inherited one): keep it to restore it, or to call it.
KR_EXPORT std::optional<MethodDescription> setMethod(KRClass* cls, Selector selector, KRImp implementation,
                                                     std::string_view types);
// Takes away `cls`'s own method for `selector`; the inherited one, if any, answers again.
KR_EXPORT void removeMethod(KRClass* cls, Selector selector);
// Makes `base` the base class of `cls` (and base's metaclass that of cls's metaclass).
KR_EXPORT void setSuperclass(KRClass* cls, KRClass* base);

// The file of the shared library or program that holds `cls`, or empty when unknown.
KR_EXPORT std::string imagePathOfClass(KRClass* cls);

}  // namespace kr
