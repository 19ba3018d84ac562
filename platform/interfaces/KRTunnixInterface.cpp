#include "interfaces/KRTunnixInterface.h"

#include <algorithm>

#include "system/Effect.h"
#include "extensions/ValueCodec.h"
#include "runtime/Autorelease.h"
#include "runtime/Introspection.h"
#include "runtime/ClassDefinition.h"
#include "runtime/RootMessages.h"

namespace {

void collectMethods(const KRProtocol* protocol, const KRProtocol* root, std::vector<kr::InterfaceMethod>& methods) {
  if (protocol == root) return;
  for (const kr::ProtocolMethodDescription& described : protocol->methods()) {
    if (described.classMethod) continue;
    bool known = std::any_of(methods.begin(), methods.end(),
                             [&](const kr::InterfaceMethod& method) { return method.name == described.name; });
    if (!known)
      methods.push_back({described.name, described.types, described.required, described.oneway, described.argumentClasses});
  }
  for (const KRProtocol* base : protocol->baseProtocols()) collectMethods(base, root, methods);
}

std::size_t argumentCount(std::string_view name) { return static_cast<std::size_t>(std::count(name.begin(), name.end(), ':')); }

}  // namespace

kr::Strong<KRTunnixInterface> KRTunnixInterface::make(std::string protocolName, std::vector<kr::InterfaceMethod> methods) {
  kr::Strong<KRObject> object = kr::send(KRTunnixInterface::classObject(), sel::alloc);
  kr::Strong<KRTunnixInterface> interface = kr::objectCast<KRTunnixInterface>(std::move(object));
  interface->protocolName_ = std::move(protocolName);
  interface->methods_ = std::move(methods);
  return interface;
}

KRTunnixInterface* KRTunnixInterface::interfaceWithProtocol(KRClass*, KRProtocol* protocol) {
  if (!protocol) return nullptr;
  std::vector<kr::InterfaceMethod> methods;
  collectMethods(protocol, KR_PROTOCOL_OBJECT(KRObject), methods);
  return kr::autorelease(make(protocol->name(), std::move(methods)));
}

const kr::InterfaceMethod* KRTunnixInterface::method(std::string_view name) const {
  for (const kr::InterfaceMethod& method : methods_)
    if (method.name == name) return &method;
  return nullptr;
}

kr::Result<void> KRTunnixInterface::checkMessage(std::string_view name, KRArray* arguments, bool expectsReply) const {
  const kr::InterfaceMethod* found = method(name);
  if (!found) return kr::Failure{protocolName_, "has no method '" + std::string(name) + "'"};
  const std::string subject = "'" + found->name + "'";
  std::size_t expected = argumentCount(found->name);
  std::size_t given = arguments ? arguments->count() : 0;
  if (given != expected) {
    return kr::Failure{subject, "takes " + std::to_string(expected) + " argument" + (expected == 1 ? "" : "s") +
                                    ", the message carries " + std::to_string(given)};
  }
  for (std::size_t index = 0; index < given; ++index) {
    KRObject* argument = arguments->objectAtIndex(index);
    if (found->argumentClasses.empty()) continue;
    bool allowed = std::any_of(found->argumentClasses.begin(), found->argumentClasses.end(), [&](const std::string& name) {
      KRClass* cls = kr::lookUpClass(name);
      return cls && kr::isKindOf(argument, cls);
    });
    if (!allowed) {
      return kr::Failure{"argument " + std::to_string(index + 1) + " of " + subject,
                         "is " + kr::ValueReader::article(argument->isa()->name()) + ", not " +
                             kr::ValueReader::article(found->argumentClasses.front())};
    }
  }
  if (expectsReply && found->oneway) return kr::Failure{subject, "is one-way: it sends no reply, so none can be awaited"};
  return {};
}

KR_EXPORTED_CLASS(KRTunnixInterface, KRObject,
                  kr::classMethod<&KRTunnixInterface::interfaceWithProtocol>(sel::interfaceWithProtocol_))

// ---- the channel kind "interface" ----

namespace {

nlohmann::json encodeInterface(const KRObject* object, kr::ValueWriter&) {
  const auto* interface = static_cast<const KRTunnixInterface*>(object);
  nlohmann::json methods = nlohmann::json::array();
  for (const kr::InterfaceMethod& method : interface->methods())
    methods.push_back({{"name", method.name},
                       {"types", method.types},
                       {"required", method.required},
                       {"oneway", method.oneway},
                       {"argumentClasses", method.argumentClasses}});
  // The id tells a reader whether two answers carried the same description.
  return {{"id", kr::objectReference(object)["id"]},
          {"protocol", interface->protocolName()},
          {"methods", std::move(methods)}};
}

bool readString(const nlohmann::json& description, const char* key, std::string& text, kr::ValueReader& reader) {
  auto found = description.find(key);
  if (found == description.end() || !found->is_string() || found->get_ref<const std::string&>().empty()) {
    reader.failAt(key, "expected a non-empty string");
    return false;
  }
  text = found->get<std::string>();
  return true;
}

bool readFlag(const nlohmann::json& description, const char* key, bool& flag, kr::ValueReader& reader) {
  auto found = description.find(key);
  if (found == description.end() || !found->is_boolean()) {
    reader.failAt(key, "expected a boolean");
    return false;
  }
  flag = found->get<bool>();
  return true;
}

kr::Strong<KRObject> decodeInterface(const nlohmann::json& description, kr::ValueReader& reader) {
  if (!reader.checkMembers(description, {"id", "protocol", "methods"})) return nullptr;
  std::string protocol;
  if (!readString(description, "protocol", protocol, reader)) return nullptr;
  auto methods = description.find("methods");
  if (methods == description.end() || !methods->is_array()) {
    reader.failAt("methods", "expected an array of methods");
    return nullptr;
  }
  std::vector<kr::InterfaceMethod> read;
  for (std::size_t index = 0; index < methods->size(); ++index) {
    const nlohmann::json& entry = (*methods)[index];
    reader.enter(".methods[" + std::to_string(index) + "]");
    kr::InterfaceMethod method;
    bool good = entry.is_object() || (reader.fail("expected an object"), false);
    good = good && reader.checkMembers(entry, {"name", "types", "required", "oneway", "argumentClasses"}) &&
           readString(entry, "name", method.name, reader) && readString(entry, "types", method.types, reader) &&
           readFlag(entry, "required", method.required, reader) && readFlag(entry, "oneway", method.oneway, reader);
    if (good) {
      auto classes = entry.find("argumentClasses");
      if (classes != entry.end()) {
        if (!classes->is_array()) {
          reader.failAt("argumentClasses", "expected an array of class names");
          good = false;
        }
        for (std::size_t item = 0; good && item < classes->size(); ++item) {
          if (!(*classes)[item].is_string()) {
            reader.failAt("argumentClasses[" + std::to_string(item) + "]", "expected a class name");
            good = false;
          } else {
            method.argumentClasses.push_back((*classes)[item].get<std::string>());
          }
        }
      }
    }
    reader.leave();
    if (!good) return nullptr;
    read.push_back(std::move(method));
  }
  return KRTunnixInterface::make(std::move(protocol), std::move(read));
}

}  // namespace

KR_OBJECT_KIND(interface, {"interface", &decodeInterface, &KRTunnixInterface::classObject, &encodeInterface})
