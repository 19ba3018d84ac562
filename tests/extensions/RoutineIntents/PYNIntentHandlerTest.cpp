// PYNIntentHandler: the receiver itself for every intent, without a hold of its own on it.
#include <gtest/gtest.h>

#include <string>

#include "PYNIntentHandler.h"
#include "intents/PVCreateTimerIntent.h"
#include "runtime/Autorelease.h"
#include "runtime/Introspection.h"
#include "runtime/RootMessages.h"
#include "runtime/Weak.h"

namespace {

class HandlerForEveryIntentTest : public ::testing::TestWithParam<const char*> {};

TEST_P(HandlerForEveryIntentTest, IsTheReceiverItself) {
  kr::Strong<PYNIntentHandler> principal = kr::create<PYNIntentHandler>();
  kr::Weak<PYNIntentHandler> watched(principal);
  {
    kr::AutoreleaseScope scope;
    kr::Strong<PVIntent> intent;
    if (GetParam()) {
      kr::Strong<KRObject> made = kr::send(kr::lookUpClass(GetParam()), sel::alloc);
      intent = kr::objectCast<PVIntent>(kr::send(made, sel::init));
      ASSERT_TRUE(intent);
    }
    EXPECT_EQ(kr::send(principal, sel::handlerForIntent_, intent.get()), principal.get());
    EXPECT_EQ(kr::send(principal, sel::handlerForIntent_, intent.get()), principal.get());
  }
  // Neither retained nor autoreleased: the only hold left is the test's own.
  principal.reset();
  EXPECT_FALSE(watched.load());
}

INSTANTIATE_TEST_SUITE_P(Intents, HandlerForEveryIntentTest,
                         ::testing::Values("PVCreateTimerIntent", "PVIntent", nullptr),
                         [](const auto& info) { return std::string(info.param ? info.param : "NullIntent"); });

}  // namespace
