#include "runtime/KRProtocol.h"

#include <mutex>
#include <string>
#include <unordered_map>

#include "runtime/ClassDefinition.h"
#include "support/ProcessLifetime.h"
#include "support/ThreadSafety.h"

namespace kr {
namespace {

struct ProtocolRegistry {
  kr::Mutex lock;
  std::unordered_map<std::string, KRProtocol*> byName;
};

ProtocolRegistry& protocolRegistry() {
  static kr::ProcessLifetime<ProtocolRegistry> registry;
  return *registry;
}

}  // namespace

KRProtocol* detail::realizeProtocol(const char* name, const ProtocolMember* members) {
  KRProtocol* protocol = static_cast<KRProtocol*>(detail::Construct<KRProtocol>::make(KRProtocol::classObject()));
  makeImmortal(protocol);
  protocol->name_ = name;
  for (const ProtocolMember* member = members; member->kind != ProtocolMember::Kind::End; ++member) {
    if (member->kind == ProtocolMember::Kind::Base) {
      protocol->bases_.push_back(member->base());
      continue;
    }
    if (member->kind == ProtocolMember::Kind::Property) {
      protocol->properties_.push_back(detail::describeProperty(member->property));
      continue;
    }
    ProtocolMethodDescription method{member->message->name(), member->message->types(), member->required,
                                     member->classMethod, member->oneway, {}};
    for (std::size_t i = 0; i < member->argumentClassCount; ++i) method.argumentClasses.emplace_back(member->argumentClasses[i]);
    protocol->methods_.push_back(std::move(method));
  }
  ProtocolRegistry& registry = protocolRegistry();
  kr::MutexLock guard(registry.lock);
  registry.byName.emplace(name, protocol);
  return protocol;
}

KRProtocol* lookUpProtocol(std::string_view name) {
  ProtocolRegistry& registry = protocolRegistry();
  kr::MutexLock guard(registry.lock);
  auto found = registry.byName.find(std::string(name));
  return found == registry.byName.end() ? nullptr : found->second;
}

}  // namespace kr

bool KRProtocol::refines(const KRProtocol* other) const {
  if (this == other) return true;
  for (const KRProtocol* base : bases_)
    if (base->refines(other)) return true;
  return false;
}

const kr::ProtocolMethodDescription* KRProtocol::method(std::string_view name, bool classMethod) const {
  for (const auto& method : methods_)
    if (method.name == name && method.classMethod == classMethod) return &method;
  return nullptr;
}

const kr::PropertyDescription* KRProtocol::property(std::string_view name) const {
  for (const auto& property : properties_)
    if (property.name == name) return &property;
  return nullptr;
}

KR_CLASS(KRProtocol, KRObject)
