#include "IntentHandler.h"

#include "intents/PVCreateTimerIntent.h"
#include "runtime/Autorelease.h"
#include "runtime/ClassDefinition.h"
#include "runtime/RootMessages.h"
#include "timer/HLAlarmIntentHandlers.h"
#include "timer/HLAlarmIntents.h"

namespace {

struct Route {
  KRClass* (*intentClass)();
  KRClass* (*handlerClass)();
};

// In the order of the tests: the first row whose intent class the intent is a kind of decides.
constexpr Route kRoutes[] = {
    {&HLCreateAlarmIntent::classObject, &HLCreateAlarmIntentHandler::classObject},
    {&HLUpdateAlarmIntent::classObject, &HLUpdateAlarmIntentHandler::classObject},
    {&HLEnableAlarmIntent::classObject, &HLEnableDisableAlarmIntentHandler::classObject},
    {&HLDisableAlarmIntent::classObject, &HLEnableDisableAlarmIntentHandler::classObject},
    {&PVCreateTimerIntent::classObject, &HLCreateSingleTimerIntentHandler::classObject},
};

}  // namespace

KRObject* IntentHandler::handlerForIntent(PVIntent* intent) {
  kr::Strong<PVIntent> held(intent);
  for (const Route& route : kRoutes) {
    // A row's class is asked for only once every earlier row has answered false.
    KRClass* intentClass = kr::send(route.intentClass(), sel::class_);
    if (!kr::send(held, sel::isKindOfClass_, intentClass)) continue;
    kr::Strong<KRObject> made = kr::send(route.handlerClass(), sel::alloc);
    KRObject* handler = kr::send(made, sel::init);
    return kr::retainAutorelease(handler);
  }
  return nullptr;
}

KR_EXPORTED_CLASS(IntentHandler, PVExtension,
                  kr::instanceMethod<&IntentHandler::handlerForIntent>(sel::handlerForIntent_))
