#include "runtime/KRClass.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/ClassDefinition.h"
#include "runtime/Introspection.h"
#include "runtime/ProcessLifetime.h"
#include "runtime/Send.h"

namespace kr::detail {

struct MethodRecord {
  Selector selector;
  KRImp implementation;
  std::string types;
  const char* const* argumentClasses = nullptr;
};

struct IvarRecord {
  std::string name;
  std::string typeName;
  ObjectReader read;
};

// Everything about a class but its dispatch table; guarded by the runtime's lock.
struct ClassData {
  std::string name;
  bool meta = false;
  KRObject* (*construct)(KRClass*) = nullptr;
  std::vector<MethodRecord> methods;
  std::vector<IvarRecord> ivars;
  std::vector<KRProtocol*> protocols;
  std::vector<KRClass*> subclasses;
  std::vector<PropertyDescription> properties;
};

namespace {

struct Runtime {
  std::mutex lock;
  std::unordered_map<std::string, KRClass*> classesByName;
  std::vector<std::string> classOrder;
  // Every class and metaclass, for growing their dispatch tables.
  std::vector<KRClass*> allClasses;
  // The size of every dispatch table, and the all-empty table that classes share until they
  // have answered a message; never written.
  uint32_t tableSize = 0;
  std::atomic<KRImp>* emptyTable = nullptr;
  // Dispatch tables that a larger one replaced; readers may still be in them, so they stay.
  std::vector<std::atomic<KRImp>*> retiredTables;
};

// Never destroyed: libraries may send during their own teardown at exit.
Runtime& runtime() {
  static kr::ProcessLifetime<Runtime> instance;
  return *instance;
}

}  // namespace

struct ClassRealizer {
  static KRClass* make(ClassStorage& storage) {
    ::new (storage.bytes) ObjectHeader();
    auto* cls = ::new (storage.bytes + kObjectHeaderSize) KRClass();
    makeImmortal(cls);
    return cls;
  }

  static ClassData& data(const KRClass* cls) { return *cls->data_; }
  static void setData(KRClass* cls, ClassData* data) { cls->data_ = data; }
  static void setSuperclass(KRClass* cls, KRClass* base) { cls->superclass_.store(base, std::memory_order_release); }

  static const MethodRecord* ownMethodLocked(const KRClass* cls, Selector selector) {
    for (const MethodRecord& method : cls->data_->methods)
      if (method.selector == selector) return &method;
    return nullptr;
  }

  static KRImp resolveLocked(const KRClass* cls, Selector selector, const KRClass** owner = nullptr) {
    for (const KRClass* c = cls; c; c = c->superclass()) {
      if (const MethodRecord* method = ownMethodLocked(c, selector)) {
        if (owner) *owner = c;
        return method->implementation;
      }
    }
    return nullptr;
  }

  // A table of `size` slots holding the entries of `old` (`oldSize` slots), or empty.
  static std::atomic<KRImp>* newTable(uint32_t size, const std::atomic<KRImp>* old = nullptr, uint32_t oldSize = 0) {
    auto* slots = new std::atomic<KRImp>[size]();
    for (uint32_t i = 0; i < oldSize; ++i) slots[i].store(old[i].load(std::memory_order_relaxed), std::memory_order_relaxed);
    return slots;
  }

  static void growTablesLocked(uint32_t slotCount) {
    Runtime& rt = runtime();
    if (slotCount <= rt.tableSize) return;
    uint32_t size = std::max<uint32_t>(std::max<uint32_t>(rt.tableSize * 2, 256), slotCount);
    std::atomic<KRImp>* oldEmpty = rt.emptyTable;
    rt.emptyTable = newTable(size);
    for (KRClass* cls : rt.allClasses) {
      std::atomic<KRImp>* old = cls->slots_.load(std::memory_order_relaxed);
      // A filled table is copied whole before it is published (release), then the old one retires.
      cls->slots_.store(old == oldEmpty ? rt.emptyTable : newTable(size, old, rt.tableSize), std::memory_order_release);
      if (old != oldEmpty) rt.retiredTables.push_back(old);
    }
    if (oldEmpty) rt.retiredTables.push_back(oldEmpty);
    rt.tableSize = size;
  }

  static void cacheLocked(KRClass* cls, uint32_t index, KRImp implementation) {
    Runtime& rt = runtime();
    if (index >= rt.tableSize) [[unlikely]] {
      std::fprintf(stderr, "selector number %u is outside the dispatch tables (%u slots)\n", index, rt.tableSize);
      std::abort();
    }
    std::atomic<KRImp>* slots = cls->slots_.load(std::memory_order_relaxed);
    if (slots == rt.emptyTable) {
      slots = newTable(rt.tableSize);
      cls->slots_.store(slots, std::memory_order_release);
    }
    slots[index].store(implementation, std::memory_order_relaxed);
  }

  // Forgets cached answers for `selector` (or all, when null) in `cls` and everything below it.
  static void invalidateLocked(KRClass* cls, Selector selector) {
    std::atomic<KRImp>* slots = cls->slots_.load(std::memory_order_relaxed);
    if (slots != runtime().emptyTable) {
      if (selector) {
        slots[selector->index].store(nullptr, std::memory_order_relaxed);
      } else {
        for (uint32_t i = 0; i < runtime().tableSize; ++i) slots[i].store(nullptr, std::memory_order_relaxed);
      }
    }
    for (KRClass* subclass : cls->data_->subclasses) invalidateLocked(subclass, selector);
  }

  static KRClass* realize(const ClassDescription& description, ClassStorage& classStorage,
                          ClassStorage& metaclassStorage) {
    // Everything that may realize other classes or take other locks happens before ours.
    KRClass* base = description.superclass ? description.superclass() : nullptr;
    std::vector<MethodRecord> instanceMethods, classMethods;
    std::vector<IvarRecord> ivars;
    std::vector<KRProtocol*> protocols;
    std::vector<PropertyDescription> properties;
    for (const ClassMember* member = description.members; member->kind != ClassMember::Kind::End; ++member) {
      switch (member->kind) {
        case ClassMember::Kind::InstanceMethod:
        case ClassMember::Kind::ClassMethod: {
          MethodRecord record{member->message->selector(), member->implementation(), member->message->types(),
                              member->argumentClasses};
          (member->kind == ClassMember::Kind::InstanceMethod ? instanceMethods : classMethods).push_back(record);
          break;
        }
        case ClassMember::Kind::InstanceVariable:
          ivars.push_back({member->ivarName, member->ivarType, member->readIvar});
          break;
        case ClassMember::Kind::Protocol:
          protocols.push_back(member->protocol());
          break;
        case ClassMember::Kind::Property:
          properties.push_back(describeProperty(member->property));
          break;
        case ClassMember::Kind::End:
          break;
      }
    }

    Runtime& rt = runtime();
    std::lock_guard guard(rt.lock);
    KRClass* cls = make(classStorage);
    KRClass* meta = make(metaclassStorage);
    growTablesLocked(1);  // slot 0, which stays empty, even before the first selector
    for (KRClass* made : {cls, meta}) {
      made->slots_.store(rt.emptyTable, std::memory_order_relaxed);
      rt.allClasses.push_back(made);
    }
    cls->data_ = new ClassData{description.name, false, description.construct, std::move(instanceMethods),
                               std::move(ivars), std::move(protocols), {}, std::move(properties)};
    meta->data_ = new ClassData{description.name, true, nullptr, std::move(classMethods), {}, {}, {}, {}};

    KRClass* root = base;
    while (root && root->superclass()) root = root->superclass();
    cls->isa_ = meta;
    meta->isa_ = root ? root->isa_ : meta;
    setSuperclass(cls, base);
    setSuperclass(meta, base ? base->isa_ : cls);
    if (base) {
      base->data_->subclasses.push_back(cls);
      base->isa_->data_->subclasses.push_back(meta);
    } else {
      cls->data_->subclasses.push_back(meta);
    }

    auto [entry, inserted] = rt.classesByName.emplace(description.name, cls);
    if (inserted) {
      rt.classOrder.push_back(description.name);
    } else {
      Dl_info first{}, second{};
      dladdr(entry->second, &first);
      dladdr(cls, &second);
      std::fprintf(stderr, "class %s is defined in both %s and %s; lookups by name find the first\n",
                   description.name, first.dli_fname ? first.dli_fname : "?", second.dli_fname ? second.dli_fname : "?");
    }
    return cls;
  }

  static KRObject* createInstance(KRClass* cls) {
    if (cls->data_->meta) return nullptr;
    for (KRClass* c = cls; c; c = c->superclass())
      if (c->data_->construct) return c->data_->construct(cls);
    return nullptr;
  }
};

KRClass* realizeClass(const ClassDescription& description, ClassStorage& classStorage, ClassStorage& metaclassStorage) {
  return ClassRealizer::realize(description, classStorage, metaclassStorage);
}

KRImp lookUpSlow(KRClass* cls, const MessageName& message) {
  Selector selector = message.selector();
  std::lock_guard guard(runtime().lock);
  KRImp implementation = ClassRealizer::resolveLocked(cls, selector);
  if (implementation) ClassRealizer::cacheLocked(cls, selector->index, implementation);
  return implementation;
}

void reserveDispatchSlots(uint32_t slotCount) {
  std::lock_guard guard(runtime().lock);
  ClassRealizer::growTablesLocked(slotCount);
}

KRImp lookUpForSend(const KRObject* receiver, const MessageName& message) {
  KRImp implementation = lookUpSlow(receiver->isa(), message);
  if (!implementation) [[unlikely]]
    unrecognizedMessage(receiver, message);
  return implementation;
}

KRImp lookUpSuper(KRClass* thisClass, const MessageName& message) {
  KRClass* base = thisClass->superclass();
  return base ? base->implementationFor(message) : nullptr;
}

void unrecognizedMessage(const KRObject* receiver, const MessageName& message) {
  const KRClass* cls = receiver->isa();
  if (cls->isMetaclass())
    std::fprintf(stderr, "unrecognized message: class %s does not implement class method '%s'\n", cls->name(),
                 message.name());
  else
    std::fprintf(stderr, "unrecognized message: instance of %s does not implement '%s'\n", cls->name(), message.name());
  std::fflush(stderr);
  std::abort();
}

}  // namespace kr::detail

using kr::detail::ClassRealizer;
using kr::detail::runtime;

void KRClass::krClassAnchor() {}
const char* KRClass::name() const { return data_->name.c_str(); }
bool KRClass::isMetaclass() const { return data_->meta; }

bool KRClass::isSubclassOfClass(const KRClass* other) const {
  for (const KRClass* c = this; c; c = c->superclass())
    if (c == other) return true;
  return false;
}

// The maker and the meta flag never change after realization, so no lock is needed.
KRObject* KRClass::createInstance() { return ClassRealizer::createInstance(this); }

namespace kr {

KRClass* lookUpClass(std::string_view name) {
  std::lock_guard guard(runtime().lock);
  auto found = runtime().classesByName.find(std::string(name));
  return found == runtime().classesByName.end() ? nullptr : found->second;
}

std::vector<std::string> registeredClassNames() {
  std::lock_guard guard(runtime().lock);
  return runtime().classOrder;
}

std::optional<MethodDescription> findMethod(KRClass* cls, Selector selector) {
  if (!cls || !selector) return std::nullopt;
  std::lock_guard guard(runtime().lock);
  const KRClass* owner = nullptr;
  KRImp implementation = ClassRealizer::resolveLocked(cls, selector, &owner);
  if (!implementation) return std::nullopt;
  const detail::MethodRecord* record = ClassRealizer::ownMethodLocked(owner, selector);
  return MethodDescription{selector, implementation, record->types, const_cast<KRClass*>(owner), record->argumentClasses};
}

std::vector<MethodDescription> ownMethods(KRClass* cls) {
  std::lock_guard guard(runtime().lock);
  std::vector<MethodDescription> methods;
  for (const detail::MethodRecord& record : ClassRealizer::data(cls).methods)
    methods.push_back({record.selector, record.implementation, record.types, cls, record.argumentClasses});
  return methods;
}

bool respondsTo(KRClass* cls, Selector selector) { return findMethod(cls, selector).has_value(); }

std::optional<InstanceVariableDescription> findInstanceVariable(KRClass* cls, std::string_view name) {
  std::lock_guard guard(runtime().lock);
  for (KRClass* c = cls; c; c = c->superclass())
    for (const detail::IvarRecord& ivar : ClassRealizer::data(c).ivars)
      if (ivar.name == name) return InstanceVariableDescription{ivar.name, ivar.typeName, ivar.read, c};
  return std::nullopt;
}

std::vector<InstanceVariableDescription> ownInstanceVariables(KRClass* cls) {
  std::lock_guard guard(runtime().lock);
  std::vector<InstanceVariableDescription> ivars;
  for (const detail::IvarRecord& ivar : ClassRealizer::data(cls).ivars)
    ivars.push_back({ivar.name, ivar.typeName, ivar.read, cls});
  return ivars;
}

std::optional<PropertyDescription> findProperty(KRClass* cls, std::string_view name) {
  if (!cls) return std::nullopt;
  std::lock_guard guard(runtime().lock);
  for (KRClass* c = cls; c; c = c->superclass())
    for (const PropertyDescription& property : ClassRealizer::data(c).properties)
      if (property.name == name) return property;
  return std::nullopt;
}

std::vector<PropertyDescription> ownProperties(KRClass* cls) {
  std::lock_guard guard(runtime().lock);
  return ClassRealizer::data(cls).properties;
}

bool classConformsTo(KRClass* cls, const KRProtocol* protocol) {
  if (!cls || !protocol) return false;
  std::lock_guard guard(runtime().lock);
  for (KRClass* c = cls; c; c = c->superclass())
    for (const KRProtocol* adopted : ClassRealizer::data(c).protocols)
      if (adopted->refines(protocol)) return true;
  return false;
}

std::vector<KRProtocol*> ownProtocols(KRClass* cls) {
  std::lock_guard guard(runtime().lock);
  return ClassRealizer::data(cls).protocols;
}

void addProtocol(KRClass* cls, KRProtocol* protocol) {
  std::lock_guard guard(runtime().lock);
  auto& protocols = ClassRealizer::data(cls).protocols;
  if (std::find(protocols.begin(), protocols.end(), protocol) == protocols.end()) protocols.push_back(protocol);
}

std::optional<MethodDescription> setMethod(KRClass* cls, Selector selector, KRImp implementation,
                                           std::string_view types) {
  std::lock_guard guard(runtime().lock);
  auto& methods = ClassRealizer::data(cls).methods;
  std::optional<MethodDescription> previous;
  auto found = std::find_if(methods.begin(), methods.end(), [&](auto& m) { return m.selector == selector; });
  if (found != methods.end()) {
    previous = MethodDescription{selector, found->implementation, found->types, cls, found->argumentClasses};
    found->implementation = implementation;
    found->types = types;
    found->argumentClasses = nullptr;
  } else {
    methods.push_back({selector, implementation, std::string(types), nullptr});
  }
  ClassRealizer::invalidateLocked(cls, selector);
  return previous;
}

void removeMethod(KRClass* cls, Selector selector) {
  std::lock_guard guard(runtime().lock);
  auto& methods = ClassRealizer::data(cls).methods;
  std::erase_if(methods, [&](auto& m) { return m.selector == selector; });
  ClassRealizer::invalidateLocked(cls, selector);
}

void setSuperclass(KRClass* cls, KRClass* base) {
  std::lock_guard guard(runtime().lock);
  KRClass* meta = cls->metaclass();
  for (KRClass* c : {cls, meta}) {
    KRClass* old = c->superclass();
    if (old) std::erase(ClassRealizer::data(old).subclasses, c);
  }
  ClassRealizer::setSuperclass(cls, base);
  ClassRealizer::setSuperclass(meta, base->metaclass());
  ClassRealizer::data(base).subclasses.push_back(cls);
  ClassRealizer::data(base->metaclass()).subclasses.push_back(meta);
  ClassRealizer::invalidateLocked(cls, nullptr);
  ClassRealizer::invalidateLocked(meta, nullptr);
}

std::string imagePathOfClass(KRClass* cls) {
  Dl_info info{};
  if (!cls || !dladdr(cls, &info) || !info.dli_fname) return {};
  return info.dli_fname;
}

}  // namespace kr
