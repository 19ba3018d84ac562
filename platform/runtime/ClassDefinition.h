// Defining a class: one KR_CLASS in the class's .cpp file, next to its methods.
//
//   KR_CLASS(ShowPasswordAssistant, HJSettingShowPassword,
//            kr::conformsTo(KR_PROTOCOL_GETTER(YPServiceCommand)),
//            kr::instanceMethod<&ShowPasswordAssistant::perform>(sel::performWithCompletion_serviceHelper_));
//
// The definition is constant data; the class is registered with the runtime (and findable by
// name) when the library that holds it loads, with no central list. A method is a member
// function of the class, or a function whose first parameter is the receiver; its C++
// signature must match its message's declaration exactly, or the definition does not compile.
// Class methods take the class object (KRClass*) as receiver. KR_EXPORTED_CLASS also makes the
// class object and its metaclass visible as the dynamic symbols KRClass_<Name> and
// KRMetaclass_<Name>; nothing else of a class is ever exported.
#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

#include "runtime/Autorelease.h"
#include "runtime/KRClass.h"
#include "runtime/KRProtocol.h"
#include "runtime/Property.h"
#include "runtime/Strong.h"
#include "runtime/Weak.h"

namespace kr {


struct ClassMember {
  enum class Kind : unsigned char { End, InstanceMethod, ClassMethod, InstanceVariable, Protocol, Property };
  Kind kind = Kind::End;
  const MessageName* message = nullptr;
  KRImp (*implementation)() = nullptr;
  const char* ivarName = nullptr;
  const char* ivarType = nullptr;
  ObjectReader readIvar = nullptr;
  KRProtocol* (*protocol)() = nullptr;
  PropertyMember property{};
  // For a method: the class named for each argument that must be of one (null entries for the
  // others), so that a caller that decodes arguments from outside can check them.
  const char* const* argumentClasses = nullptr;
};

// A class object's static storage: its header and the object, then the top level of its
// dispatch table. It is zero-initialised static data that nothing initialises at load time,
// so the top level's pages take memory only once an entry in them is written.
struct alignas(16) ClassStorage {
  unsigned char bytes[kObjectHeaderSize + sizeof(KRClass)];
  uint32_t dispatchRanges[detail::kDispatchRanges];
};
static_assert(std::is_trivially_default_constructible_v<ClassStorage>);
static_assert(offsetof(ClassStorage, dispatchRanges) == kObjectHeaderSize + sizeof(KRClass),
              "the top level of a class's dispatch table must follow the class object directly");
static_assert(sizeof(KRClass) % alignof(uint32_t) == 0);

struct ClassDescription {
  const char* name;
  KRClass* (*superclass)();
  KRObject* (*construct)(KRClass*);
  const ClassMember* members;
};

namespace detail {

KR_EXPORT KRClass* realizeClass(const ClassDescription& description, ClassStorage& classStorage,
                                ClassStorage& metaclassStorage);

template <auto Function>
struct MethodThunk;

template <class C, class R, class... A, R (C::*F)(A...)>
struct MethodThunk<F> {
  using Signature = R(A...);
  static R call(KRObject* self, A... arguments) { return (static_cast<C*>(self)->*F)(std::forward<A>(arguments)...); }
  static KRImp implementation() { return reinterpret_cast<KRImp>(&call); }
};
template <class C, class R, class... A, R (C::*F)(A...) const>
struct MethodThunk<F> {
  using Signature = R(A...);
  static R call(KRObject* self, A... arguments) {
    return (static_cast<const C*>(self)->*F)(std::forward<A>(arguments)...);
  }
  static KRImp implementation() { return reinterpret_cast<KRImp>(&call); }
};
template <class S, class R, class... A, R (*F)(S*, A...)>
struct MethodThunk<F> {
  using Signature = R(A...);
  static R call(KRObject* self, A... arguments) { return F(static_cast<S*>(self), std::forward<A>(arguments)...); }
  static KRImp implementation() { return reinterpret_cast<KRImp>(&call); }
};
// Variable-length argument lists cannot be forwarded, so such a method takes the receiver as a
// plain KRObject* and is called directly.
template <auto Function>
struct VariadicMethodThunk;
template <class R, class... A, R (*F)(KRObject*, A..., ...)>
struct VariadicMethodThunk<F> {
  using Signature = R(A..., ...);
  static KRImp implementation() { return reinterpret_cast<KRImp>(F); }
};

// What an instance variable's description says of its type, and how a reader gets the object
// it holds (only for variables that hold objects).
template <class T>
struct IvarType {
  static constexpr bool holdsObject = false;
  static constexpr const char* name = TypeCode<T>::value.data();
};
template <class T>
struct IvarType<Strong<T>> {
  static constexpr bool holdsObject = true;
  static constexpr const char* name = T::kClassName;
  static KRObject* read(const Strong<T>& value) { return value.get(); }
};
template <class T>
struct IvarType<Weak<T>> {
  static constexpr bool holdsObject = true;
  static constexpr const char* name = T::kClassName;
  // The object, if it still lives, handed back autoreleased so that it stays valid for the caller.
  static KRObject* read(const Weak<T>& value) { return autorelease(value.load()); }
};
template <class T>
  requires std::is_base_of_v<KRObject, T>
struct IvarType<T*> {
  static constexpr bool holdsObject = true;
  static constexpr const char* name = T::kClassName;
  static KRObject* read(T* value) { return const_cast<std::remove_const_t<T>*>(value); }
};

template <auto Member>
struct IvarAccess;
template <class C, class T, T C::*M>
struct IvarAccess<M> {
  using Type = T;
  static KRObject* read(KRObject* object) {
    if constexpr (IvarType<T>::holdsObject) return IvarType<T>::read(static_cast<C*>(object)->*M);
    return nullptr;
  }
};

}  // namespace detail

namespace detail {
template <class Signature>
struct ArgumentClassNames;
template <class R, class... A>
struct ArgumentClassNames<R(A...)> {
  static constexpr const char* names[sizeof...(A) + 1] = {propertyClassName<A>()..., nullptr};
};
}  // namespace detail

template <auto Function, class Signature>
consteval ClassMember instanceMethod(const Message<Signature>& message) {
  static_assert(std::is_same_v<typename detail::MethodThunk<Function>::Signature, Signature>,
                "the method's C++ signature differs from its message's declaration (KR_MESSAGE)");
  return {ClassMember::Kind::InstanceMethod, &message, &detail::MethodThunk<Function>::implementation, nullptr,
          nullptr, nullptr, nullptr, {}, detail::ArgumentClassNames<Signature>::names};
}

template <auto Function, class Signature>
consteval ClassMember classMethod(const Message<Signature>& message) {
  static_assert(std::is_same_v<typename detail::MethodThunk<Function>::Signature, Signature>,
                "the class method's C++ signature differs from its message's declaration (KR_MESSAGE)");
  return {ClassMember::Kind::ClassMethod, &message, &detail::MethodThunk<Function>::implementation, nullptr,
          nullptr, nullptr, nullptr, {}, detail::ArgumentClassNames<Signature>::names};
}

// An instance method that takes a variable-length argument list: R function(KRObject*, A..., ...).
template <auto Function, class Signature>
consteval ClassMember variadicInstanceMethod(const Message<Signature>& message) {
  static_assert(std::is_same_v<typename detail::VariadicMethodThunk<Function>::Signature, Signature>,
                "the method's C++ signature differs from its message's declaration (KR_MESSAGE)");
  return {ClassMember::Kind::InstanceMethod, &message, &detail::VariadicMethodThunk<Function>::implementation};
}

template <auto Member>
consteval ClassMember instanceVariable(const char* name) {
  using Access = detail::IvarAccess<Member>;
  using Type = detail::IvarType<typename Access::Type>;
  return {ClassMember::Kind::InstanceVariable, nullptr, nullptr, name, Type::name,
          Type::holdsObject ? &Access::read : nullptr};
}

consteval ClassMember conformsTo(KRProtocol* (*protocol)()) {
  return {ClassMember::Kind::Protocol, nullptr, nullptr, nullptr, nullptr, nullptr, protocol};
}

// A property that the class declares (Property.h); its getter and setter are listed as methods.
consteval ClassMember declaredProperty(PropertyMember property) {
  return {ClassMember::Kind::Property, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, property};
}

}  // namespace kr

#define KR_CLASS_GETTER(Identifier) kr_class_##Identifier
#define KR_DECLARE_CLASS_GETTER(Identifier) KRClass* kr_class_##Identifier()

#define KR_VISIBILITY_hidden KR_HIDDEN
#define KR_VISIBILITY_exported KR_EXPORT

// The general form: a C++ identifier, the class's run-time name, symbol visibility (hidden or
// exported), a function giving the base class, the instance maker (null: inherited) and members.
#define KR_CLASS_DEFINITION(Identifier, RuntimeName, Visibility, SuperGetter, Maker, ...)                 \
  extern "C" KR_VISIBILITY_##Visibility ::kr::ClassStorage KRClass_##Identifier;                          \
  extern "C" KR_VISIBILITY_##Visibility ::kr::ClassStorage KRMetaclass_##Identifier;                      \
  ::kr::ClassStorage KRClass_##Identifier;                                                               \
  ::kr::ClassStorage KRMetaclass_##Identifier;                                                           \
  namespace {                                                                                             \
  constexpr ::kr::ClassMember kr_members_##Identifier[] = {__VA_ARGS__ __VA_OPT__(, )::kr::ClassMember{}}; \
  }                                                                                                       \
  KRClass* kr_class_##Identifier() {                                                                      \
    static KRClass* const cls = ::kr::detail::realizeClass(                                               \
        ::kr::ClassDescription{RuntimeName, SuperGetter, Maker, kr_members_##Identifier}, KRClass_##Identifier, \
        KRMetaclass_##Identifier);                                                                        \
    return cls;                                                                                           \
  }                                                                                                       \
  namespace {                                                                                             \
  [[maybe_unused]] KRClass* const kr_registration_##Identifier = kr_class_##Identifier();                 \
  }

#define KR_TYPED_CLASS(Name, Visibility, Super, ...)                                                     \
  static_assert(::kr::detail::declaresObjectClass<Name>,                                                 \
                "KR_CLASS(" #Name ", ...): open the class body of " #Name " with KR_OBJECT(" #Name ")");       \
  static_assert(std::is_same_v<::kr::detail::ObjectBaseOf<Name>, Super>,                                  \
                "KR_CLASS(" #Name ", " #Super ", ...): " #Super " is not the C++ base class of " #Name       \
                "; name the class that " #Name " derives from, or derive " #Name " from " #Super);             \
  KR_CLASS_DEFINITION(Name, #Name, Visibility, &Super::classObject, &::kr::detail::Construct<Name>::make, \
                      __VA_ARGS__)                                                                        \
  [[maybe_unused]] KRClass* Name::classObject() { return kr_class_##Name(); }                              \
  void Name::krClassAnchor() {}

// A class with a C++ type of its own (declared with KR_OBJECT), whose symbols stay hidden.
#define KR_CLASS(Name, Super, ...) KR_TYPED_CLASS(Name, hidden, Super, __VA_ARGS__)
// The same, with the class object and metaclass exported from the library.
#define KR_EXPORTED_CLASS(Name, Super, ...) KR_TYPED_CLASS(Name, exported, Super, __VA_ARGS__)
// A class without a C++ type: its instances are made as those of its nearest typed base, and
// its methods take their receiver as a plain KRObject*. SuperGetter is Super::classObject or
// KR_CLASS_GETTER(Identifier) of another such class.
#define KR_UNTYPED_CLASS(Identifier, RuntimeName, Visibility, SuperGetter, ...) \
  KR_CLASS_DEFINITION(Identifier, RuntimeName, Visibility, SuperGetter, nullptr, __VA_ARGS__)
