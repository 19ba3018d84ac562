// GXExtensionProvider: the base of the principal class of a diagnostics extension program, the
// program that the diagnostics service asks for the attachments that a diagnostic report is to
// carry.
//
// The service asks for the fixed list of attachments (`attachmentList`) and for the attachments
// of one request (`attachmentsForParameters:`, with the request's parameters). Both answer a
// KRArray of GXAttachmentItem, handed back autoreleased; the base class answers the shared
// empty array to both, so a subclass overrides what it provides. The extension point is named
// "diagnostics" in the program's property list.
//
// The extension runtime makes and owns the one instance and calls it on the program's main thread.
#pragma once

#include "base/KRArray.h"
#include "runtime/KRObject.h"
#include "runtime/Message.h"

KR_MESSAGE(attachmentList, "attachmentList", KRArray*());
KR_MESSAGE(attachmentsForParameters_, "attachmentsForParameters:", KRArray*(KRObject* parameters));

class KR_EXPORT GXExtensionProvider : public KRObject {
  KR_OBJECT(GXExtensionProvider);

 protected:
  GXExtensionProvider() = default;
};

namespace kr {
inline constexpr const char* kDiagnosticsExtensionPoint = "diagnostics";
}
