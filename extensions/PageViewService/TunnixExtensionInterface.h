// TunnixExtensionInterface: hands out the descriptions of the two interprocess interfaces of
// the PDF view service, the extension interface (PDFExtensionProtocol, host to extension) and
// the host interface (PDFHostProtocol, extension to host).
//
// Used through its two class methods only; nothing makes an instance. Each description is
// built on the first call of its method, under that method's own once-only guard, and the same
// object serves every later call, from any thread, for the life of the process.
#pragma once

#include "base/KRDictionary.h"
#include "documentview/DocumentViewExtension.h"
#include "interfaces/KRTunnixInterface.h"
#include "runtime/KRObject.h"
#include "runtime/KRProtocol.h"
#include "runtime/Message.h"

KR_MESSAGE(hostToExtension_, "hostToExtension:", void(KRDictionary*));
KR_MESSAGE(extensionToHost_, "extensionToHost:", void(KRDictionary*));

// Declared here with their full metadata; no class adopts either.
KR_DECLARE_PROTOCOL(PDFExtensionProtocol);
KR_DECLARE_PROTOCOL(PDFHostProtocol);

class TunnixExtensionInterface : public KRObject {
  KR_OBJECT(TunnixExtensionInterface);

 public:
  static KRTunnixInterface* extensionInterface(KRClass* self);
  static KRTunnixInterface* hostInterface(KRClass* self);

 protected:
  TunnixExtensionInterface() = default;
};
