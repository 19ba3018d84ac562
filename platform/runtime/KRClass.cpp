#include "runtime/KRClass.h"

#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/ClassDefinition.h"
#include "runtime/Introspection.h"
#include "support/ProcessLifetime.h"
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
  // Where each selector number's method is in `methods`, so a lookup costs the same whatever
  // the number of methods.
  std::unordered_map<uint32_t, std::size_t> methodPositions;
  std::vector<IvarRecord> ivars;
  std::vector<KRProtocol*> protocols;
  std::vector<KRClass*> subclasses;
  std::vector<PropertyDescription> properties;
  // Which pages of the class's own dispatch table have been written (empty until it has one).
  std::vector<bool> writtenPages;
};

namespace {

struct Runtime {
  std::mutex lock;
  std::unordered_map<std::string, KRClass*> classesByName;
  std::vector<std::string> classOrder;
};

constexpr std::size_t kTableSlots = std::size_t{kLargestSelectorNumber} + 1;
constexpr std::size_t kTableBytes = kTableSlots * sizeof(std::atomic<KRImp>);

std::size_t pageBytes() {
  static const std::size_t bytes = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return bytes;
}

// Address space for a whole table, all of it reading as empty slots. Its pages take memory
// only once written; huge pages are kept out, or one write would take two megabytes.
std::atomic<KRImp>* reserveTable(int protection) {
  void* memory = mmap(nullptr, kTableBytes, protection, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (memory == MAP_FAILED) {
    std::fprintf(stderr, "cannot reserve a dispatch table of %zu bytes: %s\n", kTableBytes, std::strerror(errno));
    std::abort();
  }
  madvise(memory, kTableBytes, MADV_NOHUGEPAGE);
  return static_cast<std::atomic<KRImp>*>(memory);
}

// The table that classes share until they have answered a message; never written (read-only).
std::atomic<KRImp>* emptyTable() {
  static std::atomic<KRImp>* const table = reserveTable(PROT_READ);
  return table;
}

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
    const ClassData& data = *cls->data_;
    auto found = data.methodPositions.find(selector->index);
    return found == data.methodPositions.end() ? nullptr : &data.methods[found->second];
  }

  static void indexMethodsLocked(ClassData& data) {
    data.methodPositions.clear();
    for (std::size_t i = 0; i < data.methods.size(); ++i)
      data.methodPositions.emplace(data.methods[i].selector->index, i);  // the first of duplicates answers
  }

  static const MethodRecord* resolveRecordLocked(const KRClass* cls, Selector selector, const KRClass** owner = nullptr) {
    for (const KRClass* c = cls; c; c = c->superclass()) {
      if (const MethodRecord* method = ownMethodLocked(c, selector)) {
        if (owner) *owner = c;
        return method;
      }
    }
    return nullptr;
  }

  static KRImp resolveLocked(const KRClass* cls, Selector selector, const KRClass** owner = nullptr) {
    const MethodRecord* method = resolveRecordLocked(cls, selector, owner);
    return method ? method->implementation : nullptr;
  }

  // Fills one slot in place, first giving the class a table of its own.
  static void cacheLocked(KRClass* cls, uint32_t index, KRImp implementation) {
    std::atomic<KRImp>* slots = cls->slots_.load(std::memory_order_relaxed);
    if (slots == emptyTable()) {
      slots = reserveTable(PROT_READ | PROT_WRITE);
      cls->slots_.store(slots, std::memory_order_release);
    }
    std::vector<bool>& written = cls->data_->writtenPages;
    std::size_t page = index * sizeof(std::atomic<KRImp>) / pageBytes();
    if (written.empty()) written.resize(kTableBytes / pageBytes());
    written[page] = true;
    slots[index].store(implementation, std::memory_order_relaxed);
  }

  // Clears the slots of `cls`'s own table in pages that were written (the others are empty).
  static void clearLocked(KRClass* cls, Selector selector) {
    const std::vector<bool>& written = cls->data_->writtenPages;
    if (written.empty()) return;
    std::atomic<KRImp>* slots = cls->slots_.load(std::memory_order_relaxed);
    std::size_t slotsPerPage = pageBytes() / sizeof(std::atomic<KRImp>);
    if (selector) {
      if (written[selector->index / slotsPerPage]) slots[selector->index].store(nullptr, std::memory_order_relaxed);
      return;
    }
    for (std::size_t page = 0; page < written.size(); ++page) {
      if (!written[page]) continue;
      for (std::size_t i = page * slotsPerPage; i < (page + 1) * slotsPerPage; ++i)
        slots[i].store(nullptr, std::memory_order_relaxed);
    }
  }

  static std::size_t tableBytesLocked(const KRClass* cls) {
    const std::vector<bool>& written = cls->data_->writtenPages;
    return static_cast<std::size_t>(std::count(written.begin(), written.end(), true)) * pageBytes();
  }

  // Forgets cached answers for `selector` (or all, when null) in `cls` and everything below it.
  // Slots are cleared in place; the table stays.
  static void invalidateLocked(KRClass* cls, Selector selector) {
    clearLocked(cls, selector);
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
    for (KRClass* made : {cls, meta}) made->slots_.store(emptyTable(), std::memory_order_relaxed);
    cls->data_ = new ClassData{description.name, false, description.construct, std::move(instanceMethods), {},
                               std::move(ivars), std::move(protocols), {}, std::move(properties), {}};
    meta->data_ = new ClassData{description.name, true, nullptr, std::move(classMethods), {}, {}, {}, {}, {}, {}};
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
  std::lock_guard guard(runtime().lock);
  const MethodRecord* method = ClassRealizer::resolveRecordLocked(cls, selector);
  if (!method) return nullptr;
  if (method->types != message.types()) [[unlikely]]
    typeMismatch(cls, message, method->types);
  ClassRealizer::cacheLocked(cls, selector->index, method->implementation);
  return method->implementation;
}

std::size_t dispatchTableBytes(const KRClass* cls) {
  std::lock_guard guard(runtime().lock);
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
  detail::ClassData& data = ClassRealizer::data(cls);
  std::optional<MethodDescription> previous;
  if (auto found = data.methodPositions.find(selector->index); found != data.methodPositions.end()) {
    detail::MethodRecord& method = data.methods[found->second];
    previous = MethodDescription{selector, method.implementation, method.types, cls, method.argumentClasses};
    method.implementation = implementation;
    method.types = types;
    method.argumentClasses = nullptr;
  } else {
    data.methodPositions.emplace(selector->index, data.methods.size());
    data.methods.push_back({selector, implementation, std::string(types), nullptr});
  }
  ClassRealizer::invalidateLocked(cls, selector);
  return previous;
}

void removeMethod(KRClass* cls, Selector selector) {
  std::lock_guard guard(runtime().lock);
  detail::ClassData& data = ClassRealizer::data(cls);
  if (std::erase_if(data.methods, [&](auto& m) { return m.selector == selector; }) != 0)
    ClassRealizer::indexMethodsLocked(data);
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
