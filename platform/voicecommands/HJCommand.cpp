#include "voicecommands/HJCommand.h"

#include "base/Copying.h"
#include "base/KRMutableDictionary.h"
#include "base/KRString.h"
#include "runtime/Autorelease.h"
#include "runtime/ClassDefinition.h"
#include "runtime/RootMessages.h"

kr::Strong<KRMutableDictionary> HJCommand::baseDictionary(KRObject* command) {
  kr::Strong<KRMutableDictionary> form = kr::create<KRMutableDictionary>();
  form->setObjectForKeyedSubscript(KRString::make(command->isa()->name()).get(), KR_STR("class"));
  return form;
}

KRDictionary* HJCommand::finishDictionary(KRMutableDictionary* form) {
  kr::Strong<KRObject> copy = kr::send(form, sel::copy);
  return static_cast<KRDictionary*>(kr::autorelease(std::move(copy)));
}

KRDictionary* HJCommand::dictionary() { return finishDictionary(baseDictionary(this).get()); }

KR_CLASS(HJCommand, KRObject, kr::instanceMethod<&HJCommand::dictionary>(sel::dictionary))
