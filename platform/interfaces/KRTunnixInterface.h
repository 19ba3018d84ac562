// KRTunnixInterface: the description of an interprocess interface, built from a protocol.
//
//   KRTunnixInterface* interface =
//       kr::send(KRTunnixInterface::classObject(), sel::interfaceWithProtocol_, KR_PROTOCOL_OBJECT(SomeProtocol));
//   kr::Result<void> delivered = interface->checkMessage("hostToExtension:", arguments, false);
//
// A description holds the protocol's name and each of its instance methods (those of the
// protocols it refines too, but not the root object protocol's): the method's name, its full
// type encoding, whether it is required, whether it is one-way (the sender gets no reply) and
// the classes that its object arguments may be. A connection checks each message against it
// before it delivers the message (checkMessage). Immutable once made; may be shared between
// threads. On the extension channel a description is the kind "interface":
//   {"$object": "interface", "id": 7, "protocol": "P", "methods": [{"name": "m:", "types": "v@",
//    "required": true, "oneway": true, "argumentClasses": ["KRDictionary"]}]}
// where "id" is the description's own object id (the same for the same object, as in
// effects); a description read from the channel is a new object and ignores it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/KRArray.h"
#include "runtime/KRObject.h"
#include "runtime/KRProtocol.h"
#include "runtime/Message.h"
#include "runtime/Strong.h"
#include "support/Result.h"

namespace kr {

struct InterfaceMethod {
  std::string name;
  std::string types;
  bool required = false;
  bool oneway = false;
  // The classes an object argument may be an instance of; empty: any class.
  std::vector<std::string> argumentClasses;
};

}  // namespace kr

class KR_EXPORT KRTunnixInterface : public KRObject {
  KR_OBJECT(KRTunnixInterface);

 public:
  // The description of the interface that `protocol` declares, autoreleased; null for null.
  static KRTunnixInterface* interfaceWithProtocol(KRClass* self, KRProtocol* protocol);
  // A description made from its parts (what the channel reads).
  static kr::Strong<KRTunnixInterface> make(std::string protocolName, std::vector<kr::InterfaceMethod> methods);

  const std::string& protocolName() const { return protocolName_; }
  const std::vector<kr::InterfaceMethod>& methods() const { return methods_; }
  const kr::InterfaceMethod* method(std::string_view name) const;

  // Checks a message: its method is one of the interface's, it carries one argument for each of
  // the method's, each object argument is of an allowed class (null passes), and no reply is
  // expected from a one-way method.
  // The failure names the method or argument and says why it may not be delivered.
  kr::Result<void> checkMessage(std::string_view name, KRArray* arguments, bool expectsReply) const;

 protected:
  KRTunnixInterface() = default;

 private:
  std::string protocolName_;
  std::vector<kr::InterfaceMethod> methods_;
};

KR_MESSAGE(interfaceWithProtocol_, "interfaceWithProtocol:", KRTunnixInterface*(KRProtocol*));
