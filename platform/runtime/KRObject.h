// KRObject: the root of every object, with reference counting.
//
// An object is made by its class (`alloc`), owned through strong references (kr::Strong) and
// destroyed, with its base classes' teardown (C++ destructors), when the last strong reference
// goes. Counts are atomic; an object may be retained and released on any thread. Class
// declarations open with KR_OBJECT(Name), and the matching KR_CLASS in the .cpp file registers
// the class with the runtime when its library loads.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

#include "runtime/Export.h"
#include "runtime/ObjectHeader.h"

class KRClass;
class KRObject;

namespace kr::detail {
template <class T>
struct Construct;
struct ClassRealizer;
KR_EXPORT void* allocateObjectMemory(std::size_t size);
KR_EXPORT void destroyObject(KRObject* object);
}  // namespace kr::detail

// Declares the class's runtime identity; put it first in the class body.
// It also declares the class's anchor, its first virtual function, which KR_CLASS defines: the
// class's vtable and type information then live in its own library alone, and a library that
// uses an exported platform class never carries (and exports) a copy of them. The friend
// krNearestObjectBase lets KR_CLASS find the class's C++ base among the declared classes (see
// kr::detail::ObjectBaseOf), so that the class cannot be registered under another base.
#define KR_OBJECT(Name)                                                                     \
 public:                                                                                    \
  static KRClass* classObject();                                                            \
  [[maybe_unused]] static constexpr const char* kClassName = #Name;                         \
  using KRDeclaredClass = Name;                                                             \
                                                                                            \
 private:                                                                                   \
  void krClassAnchor() override;                                                            \
  template <class Derived>                                                                  \
    requires(!std::is_same_v<Derived, Name>)                                                \
  friend constexpr std::type_identity<Name> krNearestObjectBase(Derived*, const Name*) {    \
    return {};                                                                              \
  }                                                                                         \
  template <class>                                                                          \
  friend struct ::kr::detail::Construct

class KR_EXPORT KRObject {
 public:
  static KRClass* classObject();
  static constexpr const char* kClassName = "KRObject";
  using KRDeclaredClass = KRObject;

 private:
  virtual void krClassAnchor();
  template <class Derived>
    requires(!std::is_same_v<Derived, KRObject>)
  friend constexpr std::type_identity<KRObject> krNearestObjectBase(Derived*, const KRObject*) {
    return {};
  }
  template <class>
  friend struct ::kr::detail::Construct;

 public:
  virtual ~KRObject();
  KRObject(const KRObject&) = delete;
  KRObject& operator=(const KRObject&) = delete;

  // The object's class; set once when the object is made and never changed.
  KRClass* isa() const { return isa_; }

 protected:
  KRObject() = default;

 private:
  friend class KRClass;
  friend struct kr::detail::ClassRealizer;
  KRClass* isa_ = nullptr;
};

namespace kr {

inline void retain(const KRObject* object) {
  if (!object) return;
  ObjectHeader& header = headerOf(object);
  if (header.strong.load(std::memory_order_relaxed) == kImmortal) return;
  header.strong.fetch_add(1, std::memory_order_relaxed);
}

inline void release(const KRObject* object) {
  if (!object) return;
  ObjectHeader& header = headerOf(object);
  if (header.strong.load(std::memory_order_relaxed) == kImmortal) return;
  if (header.strong.fetch_sub(1, std::memory_order_acq_rel) == 1) detail::destroyObject(const_cast<KRObject*>(object));
}

// Marks an object as never destroyed; for objects made once and kept for the life of the process.
inline void makeImmortal(const KRObject* object) {
  headerOf(object).strong.store(kImmortal, std::memory_order_relaxed);
}

// Current strong count, for tests and diagnostics only: it may change the moment it is read.
inline uint32_t strongCount(const KRObject* object) {
  return headerOf(object).strong.load(std::memory_order_relaxed);
}

namespace detail {

// The nearest class above T that opens with KR_OBJECT: T's base in the object model. Each
// declared class contributes a krNearestObjectBase(Derived*, const Itself*) for every class
// but itself; overload resolution prefers the conversion to the nearest base.
template <class T>
using ObjectBaseOf =
    typename decltype(krNearestObjectBase(static_cast<T*>(nullptr), static_cast<T*>(nullptr)))::type;

// True when T itself opens with KR_OBJECT (and so has a class object of its own).
template <class T>
inline constexpr bool declaresObjectClass = std::is_same_v<typename T::KRDeclaredClass, std::remove_cv_t<T>>;

template <class T>
struct Construct {
  static KRObject* make(KRClass* cls) {
    T* object = ::new (allocateObjectMemory(sizeof(T))) T();
    object->isa_ = cls;
    return object;
  }
  template <class... Arguments>
  static T* makeWith(KRClass* cls, Arguments&&... arguments) {
    T* object = ::new (allocateObjectMemory(sizeof(T))) T(std::forward<Arguments>(arguments)...);
    object->isa_ = cls;
    return object;
  }
};
}  // namespace detail

}  // namespace kr
