// IntentHandler: the routing table walked in order, a new handler for every matching intent,
// none for any other.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "IntentHandler.h"
#include "intents/PVCreateTimerIntent.h"
#include "runtime/Autorelease.h"
#include "runtime/ClassDefinition.h"
#include "runtime/MethodReplacement.h"
#include "runtime/RootMessages.h"
#include "runtime/Weak.h"
#include "timer/HLAlarmIntentHandlers.h"
#include "timer/HLAlarmIntents.h"

// Kinds of the routed intents that only this test knows.
class TestRescheduleAlarmIntent : public HLUpdateAlarmIntent {
  KR_OBJECT(TestRescheduleAlarmIntent);
};
class TestTeaTimerIntent : public PVCreateTimerIntent {
  KR_OBJECT(TestTeaTimerIntent);
};
KR_CLASS(TestRescheduleAlarmIntent, HLUpdateAlarmIntent)
KR_CLASS(TestTeaTimerIntent, PVCreateTimerIntent)

namespace {

// The intent classes of the routing table, in its order.
const char* const kRowClasses[] = {"HLCreateAlarmIntent", "HLUpdateAlarmIntent", "HLEnableAlarmIntent",
                                   "HLDisableAlarmIntent", "PVCreateTimerIntent"};

// Which row classes the router asked for, in order: `class` on each is replaced while it lives.
class ClassRequests {
 public:
  ClassRequests()
      : create_(HLCreateAlarmIntent::classObject()->metaclass(), sel::class_, &answer),
        update_(HLUpdateAlarmIntent::classObject()->metaclass(), sel::class_, &answer),
        enable_(HLEnableAlarmIntent::classObject()->metaclass(), sel::class_, &answer),
        disable_(HLDisableAlarmIntent::classObject()->metaclass(), sel::class_, &answer),
        timer_(PVCreateTimerIntent::classObject()->metaclass(), sel::class_, &answer) {
    asked().clear();
  }
  static std::vector<std::string>& asked() {
    static std::vector<std::string> names;
    return names;
  }

 private:
  static KRClass* answer(KRObject* self) {
    auto* cls = static_cast<KRClass*>(self);
    asked().emplace_back(cls->name());
    return cls;
  }
  kr::ScopedMethodReplacement<KRClass*()> create_, update_, enable_, disable_, timer_;
};

struct Route {
  const char* intentClass;  // null: a null intent
  const char* handlerClass;  // null: no handler
  std::size_t rowsAsked;     // how many row classes are asked for before the answer
};
void PrintTo(const Route& route, std::ostream* out) { *out << (route.intentClass ? route.intentClass : "null"); }

const Route kRoutes[] = {
    {"HLCreateAlarmIntent", "HLCreateAlarmIntentHandler", 1},
    {"HLUpdateAlarmIntent", "HLUpdateAlarmIntentHandler", 2},
    {"HLEnableAlarmIntent", "HLEnableDisableAlarmIntentHandler", 3},
    {"HLDisableAlarmIntent", "HLEnableDisableAlarmIntentHandler", 4},
    {"PVCreateTimerIntent", "HLCreateSingleTimerIntentHandler", 5},
    // Kinds of a row's class get that row's handler.
    {"HLCreateRepeatingAlarmIntent", "HLCreateAlarmIntentHandler", 1},
    {"TestRescheduleAlarmIntent", "HLUpdateAlarmIntentHandler", 2},
    {"TestTeaTimerIntent", "HLCreateSingleTimerIntentHandler", 5},
    // The base of the enable and disable intents is neither of them; nor is the base intent.
    {"HLAlarmSwitchIntent", nullptr, 5},
    {"PVIntent", nullptr, 5},
    {nullptr, nullptr, 5},
};

kr::Strong<PVIntent> makeIntent(const char* className) {
  if (!className) return nullptr;
  kr::Strong<KRObject> made = kr::send(kr::lookUpClass(className), sel::alloc);
  return kr::Strong<PVIntent>(kr::objectCast<PVIntent>(kr::send(made, sel::init)));
}

class RoutingTest : public ::testing::TestWithParam<Route> {
 protected:
  kr::AutoreleaseScope scope;
  kr::Strong<IntentHandler> router = kr::create<IntentHandler>();
};

TEST_P(RoutingTest, TheFirstMatchingRowDecidesAndNoLaterClassIsAskedFor) {
  kr::Strong<PVIntent> intent = makeIntent(GetParam().intentClass);
  ASSERT_TRUE(intent || !GetParam().intentClass);
  KRObject* handler;
  std::vector<std::string> asked;
  {
    ClassRequests requests;
    handler = kr::send(router, sel::handlerForIntent_, intent.get());
    asked = ClassRequests::asked();
  }
  EXPECT_EQ(asked, std::vector<std::string>(kRowClasses, kRowClasses + GetParam().rowsAsked));
  if (!GetParam().handlerClass) {
    EXPECT_EQ(handler, nullptr);
    return;
  }
  ASSERT_NE(handler, nullptr);
  EXPECT_STREQ(handler->isa()->name(), GetParam().handlerClass);
}

INSTANTIATE_TEST_SUITE_P(Intents, RoutingTest, ::testing::ValuesIn(kRoutes), [](const auto& info) {
  return std::string(info.param.intentClass ? info.param.intentClass : "NullIntent");
});

TEST(IntentHandlerTest, EachCallMakesItsOwnHandlerAndKeepsNone) {
  kr::Strong<IntentHandler> router = kr::create<IntentHandler>();
  kr::Strong<PVIntent> intent = makeIntent("HLEnableAlarmIntent");
  kr::Weak<KRObject> first, second;
  {
    kr::AutoreleaseScope scope;
    KRObject* a = kr::send(router, sel::handlerForIntent_, intent.get());
    KRObject* b = kr::send(router, sel::handlerForIntent_, intent.get());
    EXPECT_NE(a, b);
    first = a;
    second = b;
    EXPECT_TRUE(first.load() && second.load()) << "valid until the caller's scope closes";
  }
  // Handed back autoreleased: once the scope has closed, nothing holds them.
  EXPECT_FALSE(first.load());
  EXPECT_FALSE(second.load());
}

TEST(IntentHandlerTest, WhateverInitGivesIsTheResult) {
  kr::ScopedMethodReplacement refuse(HLCreateAlarmIntentHandler::classObject(), sel::init,
                                     [](KRObject*) -> KRObject* { return nullptr; });
  kr::AutoreleaseScope scope;
  kr::Strong<IntentHandler> router = kr::create<IntentHandler>();
  kr::Strong<PVIntent> intent = makeIntent("HLCreateAlarmIntent");
  EXPECT_EQ(kr::send(router, sel::handlerForIntent_, intent.get()), nullptr);
}

}  // namespace
