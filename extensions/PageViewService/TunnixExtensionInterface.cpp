#include "TunnixExtensionInterface.h"

#include "runtime/Autorelease.h"
#include "runtime/ClassDefinition.h"
#include "runtime/Once.h"
#include "runtime/RootMessages.h"

namespace {
constexpr const char* kDictionaryArgument[] = {"KRDictionary"};
}

KR_PROTOCOL(PDFExtensionProtocol, kr::baseProtocol(KR_PROTOCOL_GETTER(KRObject)),
            kr::requiredInstanceMethod(sel::hostToExtension_).markedOneway().withArgumentClasses(kDictionaryArgument))
KR_PROTOCOL(PDFHostProtocol, kr::baseProtocol(KR_PROTOCOL_GETTER(KRObject)),
            kr::requiredInstanceMethod(sel::extensionToHost_).markedOneway().withArgumentClasses(kDictionaryArgument))

namespace {

// Each description's slot holds it, retained, from its once-only initialiser to the end of the
// process; a null description stays null.
kr::OnceToken extensionInterfaceToken;
KRTunnixInterface* extensionInterfaceSlot = nullptr;
kr::OnceToken hostInterfaceToken;
KRTunnixInterface* hostInterfaceSlot = nullptr;

}  // namespace

KRTunnixInterface* TunnixExtensionInterface::extensionInterface(KRClass*) {
  kr::runOnce(extensionInterfaceToken, [] {
    kr::Strong<KRTunnixInterface> built(kr::send(KRTunnixInterface::classObject(), sel::interfaceWithProtocol_,
                                                 KR_PROTOCOL_OBJECT(PDFExtensionProtocol)));
    extensionInterfaceSlot = kr::immortal(std::move(built));
  });
  return kr::retainAutorelease(extensionInterfaceSlot);
}

KRTunnixInterface* TunnixExtensionInterface::hostInterface(KRClass*) {
  kr::runOnce(hostInterfaceToken, [] {
    kr::Strong<KRTunnixInterface> built(kr::send(KRTunnixInterface::classObject(), sel::interfaceWithProtocol_,
                                                 KR_PROTOCOL_OBJECT(PDFHostProtocol)));
    hostInterfaceSlot = kr::immortal(std::move(built));
  });
  return kr::retainAutorelease(hostInterfaceSlot);
}

KR_EXPORTED_CLASS(TunnixExtensionInterface, KRObject,
                  kr::classMethod<&TunnixExtensionInterface::extensionInterface>(sel::extensionInterface),
                  kr::classMethod<&TunnixExtensionInterface::hostInterface>(sel::hostInterface))
