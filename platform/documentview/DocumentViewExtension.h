// The document-view library's side of the PDF view service's extension: the extension point
// "document-view" and the two class methods through which the document-view host asks the
// extension's principal class for the descriptions of the interfaces between them.
//
// The extension's principal class is used through these class methods only: the extension
// runtime never makes an instance of it. Each method hands back the same description, made
// once, for the life of the process. The library registers its point and requests when it is
// loaded; an extension program loads it with itself even though it binds none of its symbols.
#pragma once

#include "interfaces/KRTunnixInterface.h"
#include "runtime/Message.h"

// The interface whose messages go from the host to the extension.
KR_MESSAGE(extensionInterface, "extensionInterface", KRTunnixInterface*());
// The interface whose messages go from the extension to the host.
KR_MESSAGE(hostInterface, "hostInterface", KRTunnixInterface*());

namespace kr {
inline constexpr const char* kDocumentViewExtensionPoint = "document-view";
// The credential-store access group of the document-view library, which its extension shares.
inline constexpr const char* kDocumentViewAccessGroup = "com.quorvane.Pagelith.documentview";
}  // namespace kr
