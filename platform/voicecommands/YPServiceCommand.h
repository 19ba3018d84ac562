// YPServiceCommand: a command that the voice-assistant host can make from its dictionary form
// and ask to perform itself.
//
// Every method is optional. The host prefers performWithCompletion:serviceHelper: and falls
// back to performWithCompletion:. A command calls the completion exactly once, with the
// dictionary form of its result command (HJCommandSucceeded, HJCommandFailed); the dictionary
// then belongs to the host. The completion runs on whatever thread the command calls it from;
// the host's own commands call it on the calling thread before perform returns.
#pragma once

#include "base/KRDictionary.h"
#include "runtime/Closure.h"
#include "runtime/KRProtocol.h"
#include "runtime/Message.h"

namespace kr {
// The closure that receives a command's result in dictionary form.
using ServiceCompletion = KRClosure<void(KRDictionary*)>;
}  // namespace kr

// The completion and the service helper are borrowed for the call.
KR_MESSAGE(performWithCompletion_, "performWithCompletion:", void(kr::ServiceCompletion* completion));
KR_MESSAGE(performWithCompletion_serviceHelper_, "performWithCompletion:serviceHelper:",
           void(kr::ServiceCompletion* completion, KRObject* serviceHelper));
KR_MESSAGE(initWithDictionary_, "initWithDictionary:", KRObject*(KRDictionary* dictionary));

// Refines the root protocol KRObject.
KR_DECLARE_PROTOCOL(YPServiceCommand);
