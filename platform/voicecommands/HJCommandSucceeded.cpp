#include "voicecommands/HJCommandSucceeded.h"

#include "runtime/Autorelease.h"
#include "runtime/ClassDefinition.h"
#include "runtime/RootMessages.h"

namespace {

HJCommandSucceeded* commandSucceeded(KRClass*) { return kr::autorelease(kr::create<HJCommandSucceeded>()); }

}  // namespace

KR_CLASS(HJCommandSucceeded, HJCommand, kr::classMethod<&commandSucceeded>(sel::commandSucceeded))
