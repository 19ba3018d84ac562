#include "runtime/KRClass.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/ClassDefinition.h"
#include "runtime/Introspection.h"
#include "runtime/Send.h"
#include "support/Check.h"
#include "support/ProcessLifetime.h"
#include "support/ThreadSafety.h"

namespace kr::detail {

namespace {
// Leaf slots of every class's dispatch table (see KRClass.h). Page aligned, so that a leaf
// never straddles more pages than it must.
alignas(4096) std::atomic<KRImp> leafArena[kLeafArenaSlots];
}  // namespace

std::atomic<KRImp>* const dispatchLeaves = leafArena;

namespace {
// The runtime's one lock: everything about classes but the dispatch tables' reads.
constinit kr::Mutex runtimeLock;
}  // namespace

struct MethodRecord {
  Selector selector;
  KRImp implementation;
  std::string types;
  const char* const* argumentClasses = nullptr;
  // The type encoding of the message the method was declared with, as that message holds it:
  // a send of the same message matches by address, without comparing the text.
  const char* declaredTypes = nullptr;
};

struct IvarRecord {
  std::string name;
  std::string typeName;
  ObjectReader read;
};

// Everything about a class but its dispatch table. The name, the meta flag and the instance
// maker are set once, before the class is published, and never change.
struct ClassData {
  std::string name;
  bool meta = false;
  KRObject* (*construct)(KRClass*) = nullptr;
  std::vector<MethodRecord> methods KR_GUARDED_BY(runtimeLock) = {};
  // Where each selector number's method is in `methods`, so a lookup costs the same whatever
  // the number of methods.
  std::unordered_map<uint32_t, std::size_t> methodPositions KR_GUARDED_BY(runtimeLock) = {};
  std::vector<IvarRecord> ivars KR_GUARDED_BY(runtimeLock) = {};
  std::vector<KRProtocol*> protocols KR_GUARDED_BY(runtimeLock) = {};
  std::vector<KRClass*> subclasses KR_GUARDED_BY(runtimeLock) = {};
  std::vector<PropertyDescription> properties KR_GUARDED_BY(runtimeLock) = {};
  // The ranges (top-level entries) of the dispatch table that have a leaf of their own.
  std::vector<uint32_t> leafRanges KR_GUARDED_BY(runtimeLock) = {};
};

namespace {

struct Runtime {
  std::unordered_map<std::string, KRClass*> classesByName KR_GUARDED_BY(runtimeLock) = {};
  std::vector<std::string> classOrder KR_GUARDED_BY(runtimeLock) = {};
  // The next leaf of the arena to hand out, as a slot offset; the first leaf stays empty.
  std::size_t nextLeaf KR_GUARDED_BY(runtimeLock) = kLeafSlots;
};

constexpr std::size_t kLeafBytes = kLeafSlots * sizeof(KRImp);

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

  static const MethodRecord* ownMethodLocked(const KRClass* cls, Selector selector) KR_REQUIRES(runtimeLock) {
    const ClassData& data = *cls->data_;
    auto found = data.methodPositions.find(selector->index);
    return found == data.methodPositions.end() ? nullptr : &data.methods[found->second];
  }

  static void indexMethodsLocked(ClassData& data) KR_REQUIRES(runtimeLock) {
    data.methodPositions.clear();
    for (std::size_t i = 0; i < data.methods.size(); ++i)
      data.methodPositions.emplace(data.methods[i].selector->index, i);  // the first of duplicates answers
  }

  static const MethodRecord* resolveRecordLocked(const KRClass* cls, Selector selector, const KRClass** owner = nullptr)
      KR_REQUIRES(runtimeLock) {
    for (const KRClass* c = cls; c; c = c->superclass()) {
      if (const MethodRecord* method = ownMethodLocked(c, selector)) {
        if (owner) *owner = c;
        return method;
      }
    }
    return nullptr;
  }

  static KRImp resolveLocked(const KRClass* cls, Selector selector, const KRClass** owner = nullptr)
      KR_REQUIRES(runtimeLock) {
    const MethodRecord* method = resolveRecordLocked(cls, selector, owner);
    return method ? method->implementation : nullptr;
  }

  static std::atomic_ref<uint32_t> rangeEntry(const KRClass* cls, uint32_t index) {
    return std::atomic_ref<uint32_t>(cls->dispatchRanges()[index >> kLeafSlotBits]);
  }

  static std::atomic<KRImp>& slot(uint32_t leaf, uint32_t index) {
    return dispatchLeaves[leaf + (index & (kLeafSlots - 1))];
  }

  static uint32_t newLeafLocked() KR_REQUIRES(runtimeLock) {
    std::size_t& next = runtime().nextLeaf;
    KR_CHECK(next + kLeafSlots <= kLeafArenaSlots,
             "dispatch tables: all " + std::to_string(kLeafArenaSlots / kLeafSlots - 1) +
                 " leaves of the arena are in use; no class can answer a message in a new range");
    auto leaf = static_cast<uint32_t>(next);
    next += kLeafSlots;
    return leaf;
  }

  // Fills one slot in place. A range's first slot takes a new leaf, published once the slot
  // in it is written, so a reader that sees the leaf also sees the slot.
  static void cacheLocked(KRClass* cls, uint32_t index, KRImp implementation) KR_REQUIRES(runtimeLock) {
    std::atomic_ref<uint32_t> entry = rangeEntry(cls, index);
    uint32_t leaf = entry.load(std::memory_order_relaxed);
    if (leaf != 0) {
      slot(leaf, index).store(implementation, std::memory_order_relaxed);
      return;
    }
    leaf = newLeafLocked();
    slot(leaf, index).store(implementation, std::memory_order_relaxed);
    entry.store(leaf, std::memory_order_release);
    cls->data_->leafRanges.push_back(index >> kLeafSlotBits);
  }

  // Clears the slot of `selector` (or every slot, when null) in `cls`'s own leaves.
  static void clearLocked(KRClass* cls, Selector selector) KR_REQUIRES(runtimeLock) {
    if (selector) {
      if (uint32_t leaf = rangeEntry(cls, selector->index).load(std::memory_order_relaxed))
        slot(leaf, selector->index).store(nullptr, std::memory_order_relaxed);
      return;
    }
    for (uint32_t range : cls->data_->leafRanges) {
      uint32_t leaf = rangeEntry(cls, range << kLeafSlotBits).load(std::memory_order_relaxed);
      for (uint32_t i = 0; i < kLeafSlots; ++i) dispatchLeaves[leaf + i].store(nullptr, std::memory_order_relaxed);
    }
  }

  static std::size_t tableBytesLocked(const KRClass* cls) KR_REQUIRES(runtimeLock) {
    std::size_t leaves = cls->data_->leafRanges.size();
    if (leaves == 0) return 0;
    std::size_t coveredRanges = (std::size_t{selectorCount()} + kLeafSlots - 1) / kLeafSlots;
    return leaves * kLeafBytes + coveredRanges * sizeof(uint32_t);
  }

  // Forgets cached answers for `selector` (or all, when null) in `cls` and everything below it.
  // Slots are cleared in place; the leaves stay.
  static void invalidateLocked(KRClass* cls, Selector selector) KR_REQUIRES(runtimeLock) {
    clearLocked(cls, selector);
    for (KRClass* subclass : cls->data_->subclasses) invalidateLocked(subclass, selector);
  }

  // After a method of `cls` was replaced by one of the same types: every slot for `selector`
  // that held an answer, in `cls` and below it, gets what the class resolves now (a subclass
  // that overrides the method keeps its own). The types were checked when the slot was first
  // filled and have not changed, so the next send needs no check.
  static void refillLocked(KRClass* cls, Selector selector) KR_REQUIRES(runtimeLock) {
    if (uint32_t leaf = rangeEntry(cls, selector->index).load(std::memory_order_relaxed)) {
      std::atomic<KRImp>& cached = slot(leaf, selector->index);
      if (cached.load(std::memory_order_relaxed)) cached.store(resolveLocked(cls, selector), std::memory_order_relaxed);
    }
    for (KRClass* subclass : cls->data_->subclasses) refillLocked(subclass, selector);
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
                              member->argumentClasses, member->message->types()};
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
    kr::MutexLock hold(runtimeLock);
    KRClass* cls = make(classStorage);
    KRClass* meta = make(metaclassStorage);
    cls->data_ = new ClassData{.name = description.name,
                               .meta = false,
                               .construct = description.construct,
                               .methods = std::move(instanceMethods),
                               .ivars = std::move(ivars),
                               .protocols = std::move(protocols),
                               .properties = std::move(properties)};
    meta->data_ = new ClassData{.name = description.name, .meta = true, .methods = std::move(classMethods)};
    indexMethodsLocked(*cls->data_);
    indexMethodsLocked(*meta->data_);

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

namespace {

// A send whose declared types differ from the method's would call it with the wrong arguments
// or read the wrong result: stop before the call.
[[noreturn]] void typeMismatch(const KRClass* cls, const MessageName& message, const std::string& methodTypes) {
  std::fprintf(stderr,
               "type mismatch: %s %s%s '%s' was registered with type encoding \"%s\" but is sent with \"%s\"\n",
               cls->isMetaclass() ? "class" : "instance of", cls->name(), cls->isMetaclass() ? ", class method" : ", method",
               message.name(), methodTypes.c_str(), message.types());
  std::fflush(stderr);
  std::abort();
}

}  // namespace

// The slow path of every send, taken once per class and method name until a method change
// clears the cached answer: the one place where the message's types meet the method's.
KRImp lookUpSlow(KRClass* cls, const MessageName& message) {
  Selector selector = message.selector();
  kr::MutexLock hold(runtimeLock);
  const MethodRecord* method = ClassRealizer::resolveRecordLocked(cls, selector);
  if (!method) return nullptr;
  if (method->declaredTypes != message.types() && method->types != message.types()) [[unlikely]]
    typeMismatch(cls, message, method->types);
  ClassRealizer::cacheLocked(cls, selector->index, method->implementation);
  return method->implementation;
}

std::size_t dispatchTableBytes(const KRClass* cls) {
  kr::MutexLock hold(runtimeLock);
  return ClassRealizer::tableBytesLocked(cls);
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
using kr::detail::runtimeLock;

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
  kr::MutexLock hold(runtimeLock);
  auto found = runtime().classesByName.find(std::string(name));
  return found == runtime().classesByName.end() ? nullptr : found->second;
}

std::vector<std::string> registeredClassNames() {
  kr::MutexLock hold(runtimeLock);
  return runtime().classOrder;
}

std::optional<MethodDescription> findMethod(KRClass* cls, Selector selector) {
  if (!cls || !selector) return std::nullopt;
  kr::MutexLock hold(runtimeLock);
  const KRClass* owner = nullptr;
  KRImp implementation = ClassRealizer::resolveLocked(cls, selector, &owner);
  if (!implementation) return std::nullopt;
  const detail::MethodRecord* record = ClassRealizer::ownMethodLocked(owner, selector);
  return MethodDescription{selector, implementation, record->types, const_cast<KRClass*>(owner), record->argumentClasses};
}

std::vector<MethodDescription> ownMethods(KRClass* cls) {
  kr::MutexLock hold(runtimeLock);
  std::vector<MethodDescription> methods;
  for (const detail::MethodRecord& record : ClassRealizer::data(cls).methods)
    methods.push_back({record.selector, record.implementation, record.types, cls, record.argumentClasses});
  return methods;
}

bool respondsTo(KRClass* cls, Selector selector) { return findMethod(cls, selector).has_value(); }

std::optional<InstanceVariableDescription> findInstanceVariable(KRClass* cls, std::string_view name) {
  kr::MutexLock hold(runtimeLock);
  for (KRClass* c = cls; c; c = c->superclass())
    for (const detail::IvarRecord& ivar : ClassRealizer::data(c).ivars)
      if (ivar.name == name) return InstanceVariableDescription{ivar.name, ivar.typeName, ivar.read, c};
  return std::nullopt;
}

std::vector<InstanceVariableDescription> ownInstanceVariables(KRClass* cls) {
  kr::MutexLock hold(runtimeLock);
  std::vector<InstanceVariableDescription> ivars;
  for (const detail::IvarRecord& ivar : ClassRealizer::data(cls).ivars)
    ivars.push_back({ivar.name, ivar.typeName, ivar.read, cls});
  return ivars;
}

std::optional<PropertyDescription> findProperty(KRClass* cls, std::string_view name) {
  if (!cls) return std::nullopt;
  kr::MutexLock hold(runtimeLock);
  for (KRClass* c = cls; c; c = c->superclass())
    for (const PropertyDescription& property : ClassRealizer::data(c).properties)
      if (property.name == name) return property;
  return std::nullopt;
}

std::vector<PropertyDescription> ownProperties(KRClass* cls) {
  kr::MutexLock hold(runtimeLock);
  return ClassRealizer::data(cls).properties;
}

bool classConformsTo(KRClass* cls, const KRProtocol* protocol) {
  if (!cls || !protocol) return false;
  kr::MutexLock hold(runtimeLock);
  for (KRClass* c = cls; c; c = c->superclass())
    for (const KRProtocol* adopted : ClassRealizer::data(c).protocols)
      if (adopted->refines(protocol)) return true;
  return false;
}

std::vector<KRProtocol*> ownProtocols(KRClass* cls) {
  kr::MutexLock hold(runtimeLock);
  return ClassRealizer::data(cls).protocols;
}

void addProtocol(KRClass* cls, KRProtocol* protocol) {
  kr::MutexLock hold(runtimeLock);
  auto& protocols = ClassRealizer::data(cls).protocols;
  if (std::find(protocols.begin(), protocols.end(), protocol) == protocols.end()) protocols.push_back(protocol);
}

std::optional<MethodDescription> setMethod(KRClass* cls, Selector selector, KRImp implementation,
                                           std::string_view types) {
  kr::MutexLock hold(runtimeLock);
  detail::ClassData& data = ClassRealizer::data(cls);
  std::optional<MethodDescription> previous;
  if (auto found = data.methodPositions.find(selector->index); found != data.methodPositions.end()) {
    detail::MethodRecord& method = data.methods[found->second];
    previous = MethodDescription{selector, method.implementation, method.types, cls, method.argumentClasses};
    bool sameTypes = method.types == types;
    method.implementation = implementation;
    method.argumentClasses = nullptr;
    if (sameTypes) {
      ClassRealizer::refillLocked(cls, selector);
      return previous;
    }
    method.types = types;
    method.declaredTypes = nullptr;
  } else {
    data.methodPositions.emplace(selector->index, data.methods.size());
    data.methods.push_back({selector, implementation, std::string(types), nullptr});
  }
  ClassRealizer::invalidateLocked(cls, selector);
  return previous;
}

void removeMethod(KRClass* cls, Selector selector) {
  kr::MutexLock hold(runtimeLock);
  detail::ClassData& data = ClassRealizer::data(cls);
  if (std::erase_if(data.methods, [&](auto& m) { return m.selector == selector; }) != 0)
    ClassRealizer::indexMethodsLocked(data);
  ClassRealizer::invalidateLocked(cls, selector);
}

void setSuperclass(KRClass* cls, KRClass* base) {
  kr::MutexLock hold(runtimeLock);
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
