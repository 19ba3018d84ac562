// A message that a non-null receiver does not implement stops the program with a diagnostic
// that names the class and the method.
#include <gtest/gtest.h>

#include "runtime/ClassDefinition.h"
#include "runtime/Introspection.h"
#include "runtime/RootMessages.h"

// Of these three messages Penguin implements only the last, and only for instances. The two others
// are declared so that a send compiles while the receiver has no method to answer it.
KR_MESSAGE(unrecognizedTestFly, "unrecognizedTestFly", void());
KR_MESSAGE(unrecognizedTestFlyTo_height_, "unrecognizedTestFlyTo:height:", bool(KRObject*, double));
KR_MESSAGE(unrecognizedTestLand, "unrecognizedTestLand", int32_t());

namespace {
class Penguin : public KRObject {
  KR_OBJECT(Penguin);

 public:
  int32_t land() { return 1; }
};
}  // namespace

KR_CLASS(Penguin, KRObject, kr::instanceMethod<&Penguin::land>(sel::unrecognizedTestLand))

namespace {

class UnrecognizedMessageDeathTest : public testing::Test {
 protected:
  // The threadsafe style runs the test binary again for each death statement instead of only
  // forking, so threads already running in the parent cannot upset the child.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(UnrecognizedMessageDeathTest, NamesTheInstancesClassAndTheMethod) {
  kr::Strong<Penguin> penguin = kr::create<Penguin>();
  EXPECT_DEATH(kr::send(penguin, sel::unrecognizedTestFly),
               "unrecognized message: instance of Penguin does not implement 'unrecognizedTestFly'");
  // The diagnostic gives the full name with both colons; the arguments are needed only to satisfy
  // the message's signature.
  EXPECT_DEATH(kr::send(penguin, sel::unrecognizedTestFlyTo_height_, nullptr, 2.0),
               "unrecognized message: instance of Penguin does not implement 'unrecognizedTestFlyTo:height:'");
}

TEST_F(UnrecognizedMessageDeathTest, NamesTheClassForAClassMethod) {
  // land is registered as an instance method, so the class object itself has no answer to the same
  // selector. The wording changes to "class Penguin" and "class method".
  EXPECT_DEATH(kr::send(Penguin::classObject(), sel::unrecognizedTestLand),
               "unrecognized message: class Penguin does not implement class method 'unrecognizedTestLand'");
}

TEST_F(UnrecognizedMessageDeathTest, AppliesToABaseImplementationThatIsMissing) {
  kr::Strong<Penguin> penguin = kr::create<Penguin>();
  // The lookup starts above Penguin, in KRObject, so Penguin's own land is passed over. The text
  // still names the receiver's class, not the base that was searched.
  EXPECT_DEATH(kr::sendSuper(penguin, Penguin::classObject(), sel::unrecognizedTestLand),
               "unrecognized message: instance of Penguin does not implement 'unrecognizedTestLand'");
}

TEST_F(UnrecognizedMessageDeathTest, AfterTheMethodWasCachedAndRemoved) {
  kr::Strong<Penguin> penguin = kr::create<Penguin>();
  // This send has to succeed first, so that the later one meets a method that was already found
  // once.
  ASSERT_EQ(kr::send(penguin, sel::unrecognizedTestLand), 1);
  // The removal happens in the child process, so the parent's Penguin keeps its method for other
  // tests.
  EXPECT_DEATH(
      {
        kr::removeMethod(Penguin::classObject(), sel::unrecognizedTestLand.selector());
        kr::send(penguin, sel::unrecognizedTestLand);
      },
      "instance of Penguin does not implement 'unrecognizedTestLand'");
}

}  // namespace
