// ZPHLensTile as the control panel meets it: the class comes from the LensTile bundle in the
// staging tree. What the tile does is watched in the order it happened: trace points, camera
// pre-warm requests, taps that reach the base class, and apps that the system agent opened.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "LensTile/ZPHLensTile.h"
#include "base/KRBundle.h"
#include "controlpanel/ZPHRecordingSystemAgent.h"
#include "runtime/Autorelease.h"
#include "runtime/Introspection.h"
#include "runtime/MethodReplacement.h"
#include "runtime/RootMessages.h"
#include "support/ExportedVersionData.h"
#include "system/Effect.h"
#include "system/LogCapture.h"

namespace {

// Drives a tile whose class is loaded from its bundle and compares what follows with exact,
// ordered lists. This one list is shared: the observers of a Timeline write trace points and
// effects to it, and the lambdas that replace base methods add their own lines, so the order
// between them can be checked. A test creates its Timeline before it messages the tile, because
// the constructor empties the list and starts the observers. The fixture supplies a new tile and a
// recording agent for each test.
std::vector<std::string>& timeline() {
  static std::vector<std::string> events;
  return events;
}

// Eight upper-case digits, padded with zeros, as in "0x2B900024". That is 10 characters and a
// terminator, which fits the 16 bytes.
std::string hex(uint32_t code) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", code);
  return text;
}

// Notes trace points and the effects of the pre-warm and the system agent in one line of events.
class Timeline {
 public:
  Timeline() {
    // Emptied before the observers are added, so lines left by an earlier test are gone.
    timeline().clear();
    tracePoints_ = kr::addTracePointObserver([](const kr::TracePoint& point) {
      std::string line = "trace " + hex(point.code);
      // Arguments follow the code, each after a space, so four zeros give "trace 0x2B900024 0 0 0
      // 0", the form of kBegan.
      for (uint64_t argument : point.arguments) line += " " + std::to_string(argument);
      timeline().push_back(line);
    });
    effects_ = kr::addEffectObserver([](const kr::Effect& effect) {
      // Other kinds of effect are dropped, since an extra line would break the exact comparisons.
      if (effect.kind != "capturePrewarm" && effect.kind != "applicationOpened") return;
      // The details are const, so this lookup cannot add a missing key: both kinds of effect have
      // to carry bundleIdentifier, even if its value is null.
      const nlohmann::json& identifier = effect.details["bundleIdentifier"];
      // A JSON null is written as the word null, because get<std::string>() would throw on it.
      timeline().push_back(effect.kind + " " + (identifier.is_null() ? "null" : identifier.get<std::string>()));
    });
  }
  // Observers left in place would go on writing during later tests, and each event would then
  // appear more than once.
  ~Timeline() {
    kr::removeTracePointObserver(tracePoints_);
    kr::removeEffectObserver(effects_);
  }

 private:
  uint64_t tracePoints_ = 0;
  uint64_t effects_ = 0;
};

// Loaded once, with the result kept even when null, so a failed load is reported once and each
// later test stops in SetUp.
KRClass* tileClass() {
  static KRClass* const cls = [] {
    kr::Result<kr::Strong<KRBundle>> bundle = KRBundle::open(KR_LENS_TILE_BUNDLE);
    if (!bundle) {
      ADD_FAILURE() << bundle.error().message();
      return static_cast<KRClass*>(nullptr);
    }
    kr::AutoreleaseScope scope;
    kr::Result<KRClass*> principal = (*bundle)->findPrincipalClass();
    if (!principal) ADD_FAILURE() << "no principal class: " << principal.error().message();
    return principal.value_or(nullptr);
  }();
  return cls;
}

class LensTileTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(tileClass(), nullptr);
    agent_ = kr::create<ZPHRecordingSystemAgent>();
    kr::Strong<KRObject> object = kr::send(tileClass(), sel::alloc);
    tile_ = kr::send(object, sel::initWithSystemAgent_, agent_.get());
    ASSERT_TRUE(tile_);
  }

  // Members are destroyed in reverse order: the tile before its agent, and the scope with its
  // autoreleased objects last.
  kr::AutoreleaseScope scope_;
  kr::Strong<ZPHRecordingSystemAgent> agent_;
  kr::Strong<KRObject> tile_;
};

// The expected lines for a beginning and for a tap, in the form Timeline writes. They differ only
// in the code.
const std::string kBegan = "trace 0x2B900024 0 0 0 0";
const std::string kTapped = "trace 0x2B900028 0 0 0 0";

TEST_F(LensTileTest, IsAnAppLauncherTileOfTheSystem) {
  EXPECT_STREQ(tileClass()->name(), "ZPHLensTile");
  EXPECT_EQ(tileClass()->superclass(), ZPHAppLauncherModule::classObject());
  EXPECT_TRUE(kr::classConformsTo(tileClass(), KR_PROTOCOL_OBJECT(ZPHInternalContentModule)));
  EXPECT_TRUE(kr::classConformsTo(tileClass(), KR_PROTOCOL_OBJECT(ZPHContentModule)));
  EXPECT_TRUE(kr::ownInstanceVariables(tileClass()).empty());
  EXPECT_TRUE(kr::ownProperties(tileClass()).empty());
  std::vector<std::string> methods;
  for (const kr::MethodDescription& method : kr::ownMethods(tileClass())) methods.push_back(method.selector->name);
  // The list is exact, so another override in the tile fails here until it is added.
  EXPECT_EQ(methods, (std::vector<std::string>{"didBeginInteraction", "handleTapWithTouchType:"}));
  // Class methods are the metaclass's own methods, so they are looked up there.
  EXPECT_TRUE(kr::ownMethods(tileClass()->metaclass()).empty()) << "no class methods of its own";
  // The view controllers that it lists are ZPHContentModule's, answered by the base class.
  KRProtocol* contentModule = KR_PROTOCOL_OBJECT(ZPHContentModule);
  for (const char* name : {"contentViewController", "backgroundViewController"}) {
    const kr::PropertyDescription* property = contentModule->property(name);
    ASSERT_NE(property, nullptr) << name;
    EXPECT_TRUE(property->readOnly && property->nonatomic) << name;
    EXPECT_EQ(kr::findMethod(tileClass(), kr::selectorNamed(name))->owner, ZPHAppLauncherModule::classObject());
  }

  std::optional<ExportedVersionData> data = exportedVersionData(std::string(KR_LENS_TILE_BUNDLE) + "/LensTile", "LensTile");
  ASSERT_TRUE(data);
  EXPECT_EQ(data->whatString, "@(#)PROGRAM:LensTile  PROJECT:Zephel-1\n");
  EXPECT_EQ(data->number, 1.0);
}

TEST_F(LensTileTest, ShowsItselfThroughTheBaseClassesContentViewController) {
  kr::AutoreleaseScope scope;
  VTViewController* content = kr::send(tile_, sel::contentViewController);
  ASSERT_NE(content, nullptr);
  EXPECT_TRUE(kr::send(content, sel::conformsToProtocol_, KR_PROTOCOL_OBJECT(ZPHContentModuleContentViewController)));
  EXPECT_EQ(kr::send(tile_, sel::contentViewController), content) << "made once";
  EXPECT_EQ(kr::send(tile_, sel::backgroundViewController), nullptr);
}

TEST_F(LensTileTest, BeginningAnInteractionTracesThenPrewarmsTheCameraForItsApp) {
  Timeline watch;
  // The replacement would add "base began" if it were reached. The expected list has no such line,
  // so the tile must handle a beginning without calling the base.
  kr::ScopedMethodReplacement base(ZPHAppLauncherModule::classObject(), sel::didBeginInteraction,
                                   [](KRObject*) { timeline().push_back("base began"); });
  kr::send(tile_, sel::didBeginInteraction);
  EXPECT_EQ(timeline(), (std::vector<std::string>{kBegan, "capturePrewarm com.quorvane.camera"}));
}

TEST_F(LensTileTest, ANullApplicationIdentifierIsPrewarmedAsNull) {
  Timeline watch;
  // The tile does not define applicationIdentifier itself, so replacing the base's method changes
  // what the tile reads.
  kr::ScopedMethodReplacement noApp(ZPHAppLauncherModule::classObject(), sel::applicationIdentifier,
                                    [](KRObject*) -> KRString* { return nullptr; });
  kr::send(tile_, sel::didBeginInteraction);
  EXPECT_EQ(timeline(), (std::vector<std::string>{kBegan, "capturePrewarm null"}));
}

// The tile keeps no memory of an earlier beginning: two beginnings give two traces and two
// pre-warms, in pairs.
TEST_F(LensTileTest, RepeatedBeginningsAreHandledAloneEachTime) {
  Timeline watch;
  kr::send(tile_, sel::didBeginInteraction);
  kr::send(tile_, sel::didBeginInteraction);
  EXPECT_EQ(timeline(), (std::vector<std::string>{kBegan, "capturePrewarm com.quorvane.camera", kBegan,
                                                  "capturePrewarm com.quorvane.camera"}));
}

class LensTileTap : public LensTileTest, public testing::WithParamInterface<int64_t> {};

TEST_P(LensTileTap, TracesThenHandsTheUnchangedTouchTypeToTheBase) {
  Timeline watch;
  // With the base replaced, the tap ends in this lambda, which records the touch type exactly as
  // it arrived.
  kr::ScopedMethodReplacement base(ZPHAppLauncherModule::classObject(), sel::handleTapWithTouchType_,
                                   [](KRObject*, int64_t touchType) {
                                     timeline().push_back("base tap " + std::to_string(touchType));
                                   });
  kr::send(tile_, sel::handleTapWithTouchType_, GetParam());
  EXPECT_EQ(timeline(), (std::vector<std::string>{kTapped, "base tap " + std::to_string(GetParam())}))
      << "a tap without a beginning requests no pre-warm";
}

// Negative one and the greatest value show that sign and full width survive; cut to 32 bits,
// 9223372036854775807 would arrive as -1.
INSTANTIATE_TEST_SUITE_P(TouchTypes, LensTileTap,
                         testing::Values(int64_t{0}, int64_t{1}, int64_t{-1}, std::numeric_limits<int64_t>::max()));

// Nothing is replaced here, so the base's real tap handling runs and opens the app through the
// agent. The opening is checked twice, as an effect in the timeline and in the agent's own record.
TEST_F(LensTileTest, ATapOpensTheCameraAppThroughTheSystemAgent) {
  Timeline watch;
  kr::send(tile_, sel::didBeginInteraction);
  kr::send(tile_, sel::handleTapWithTouchType_, 0);
  EXPECT_EQ(timeline(), (std::vector<std::string>{kBegan, "capturePrewarm com.quorvane.camera", kTapped,
                                                  "applicationOpened com.quorvane.camera"}));
  EXPECT_EQ(agent_->openedApplications(), std::vector<std::string>{"com.quorvane.camera"});
}

TEST_F(LensTileTest, ATileMadeWithoutASystemAgentOpensNothingAndSaysSo) {
  kr::Strong<KRObject> object = kr::send(tileClass(), sel::alloc);
  // Plain init passes no agent, unlike SetUp.
  kr::Strong<KRObject> alone = kr::send(object, sel::init);
  Timeline watch;
  kr::LogCapture log;
  kr::send(alone, sel::handleTapWithTouchType_, 0);
  // The trace is still expected, since the tile writes it before it hands the tap to the base.
  EXPECT_EQ(timeline(), std::vector<std::string>{kTapped});
  EXPECT_EQ(log.texts(), std::vector<std::string>{"ZPHLensTile was tapped but has no system agent to open it with"});
}

TEST_F(LensTileTest, PrewarmRequestsAreLogged) {
  kr::LogCapture log;
  kr::send(tile_, sel::didBeginInteraction);
  // Asserted rather than expected, because the next lines index the first message. The capture
  // starts after SetUp has made the tile, so the count covers only this beginning.
  ASSERT_EQ(log.messages().size(), 1u);
  EXPECT_EQ(log.messages()[0].logName, "com.quorvane.capture:prewarm");
  EXPECT_EQ(log.messages()[0].text, "Pre-warming the camera for com.quorvane.camera");
}

}  // namespace
