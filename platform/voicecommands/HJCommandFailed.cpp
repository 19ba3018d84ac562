#include "voicecommands/HJCommandFailed.h"

#include "base/KRMutableDictionary.h"
#include "runtime/Autorelease.h"
#include "runtime/ClassDefinition.h"
#include "runtime/RootMessages.h"

struct HJCommandFailedMaker {
  static HJCommandFailed* commandFailedWithReason(KRClass*, KRString* reason) {
    kr::Strong<HJCommandFailed> command = kr::create<HJCommandFailed>();
    command->reason_ = reason;
    return kr::autorelease(std::move(command));
  }
};

KRDictionary* HJCommandFailed::dictionary() {
  kr::Strong<KRMutableDictionary> form = baseDictionary(this);
  if (reason_) form->setObjectForKeyedSubscript(reason_, KR_STR("reason"));
  return finishDictionary(form);
}

KR_CLASS(HJCommandFailed, HJCommand, kr::instanceMethod<&HJCommandFailed::reason>(sel::reason),
         kr::instanceMethod<&HJCommandFailed::dictionary>(sel::dictionary),
         kr::classMethod<&HJCommandFailedMaker::commandFailedWithReason>(sel::commandFailedWithReason_))
