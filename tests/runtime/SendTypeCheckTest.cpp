// A send whose message is declared with other types than the method it reaches stops the
// program before the call, naming the class, the method and both type encodings. A name has
// one declaration in the system; these tests declare one twice to make the fault.
#include <gtest/gtest.h>

#include "runtime/ClassDefinition.h"
#include "runtime/Introspection.h"
#include "runtime/RootMessages.h"

KR_MESSAGE(typeCheckWeight, "typeCheckWeight", double());
// A second C++ name for the same message name. Both resolve to one selector, so a send through
// either finds the same method and only the encoding, "i" against "d", tells them apart.
KR_MESSAGE(typeCheckWeightAsCount, "typeCheckWeight", int32_t());
KR_MESSAGE(typeCheckAdd_, "typeCheckAdd:", void(KRObject*));
KR_MESSAGE(typeCheckAddCount_, "typeCheckAdd:", void(int64_t));
KR_MESSAGE(typeCheckUnit, "typeCheckUnit", const char*());
KR_MESSAGE(typeCheckUnitAsObject, "typeCheckUnit", KRObject*());

namespace {
class Scale : public KRObject {
  KR_OBJECT(Scale);

 public:
  double weight() { return 2.5; }
  // Without the check, the mismatched send would bring the integer 3 here as an object pointer.
  void add(KRObject*) {}
  // A class method is a static function that takes the class object first. That parameter is not
  // part of the encoding, which is just "*".
  static const char* unit(KRClass*) { return "kg"; }
};

// Has no methods of its own, so what it answers to the test messages is found in Scale.
class KitchenScale : public Scale {
  KR_OBJECT(KitchenScale);
};
}  // namespace

KR_CLASS(Scale, KRObject, kr::instanceMethod<&Scale::weight>(sel::typeCheckWeight),
         kr::instanceMethod<&Scale::add>(sel::typeCheckAdd_), kr::classMethod<&Scale::unit>(sel::typeCheckUnit))
KR_CLASS(KitchenScale, Scale)

namespace {

struct MismatchCase {
  const char* name;
  // Runs in the child process of the death test, so each row makes its own objects there.
  void (*send)();
  // A regular expression matched against the child's error output, which is why the "*" encoding
  // is escaped in the class method row.
  const char* diagnostic;
};
void PrintTo(const MismatchCase& row, std::ostream* out) { *out << row.name; }

const MismatchCase kMismatches[] = {
    {"OtherResult", [] { kr::send(kr::create<Scale>(), sel::typeCheckWeightAsCount); },
     "type mismatch: instance of Scale, method 'typeCheckWeight' was registered with type encoding \"d\" but is "
     "sent with \"i\""},
    {"OtherArgument", [] { kr::send(kr::create<Scale>(), sel::typeCheckAddCount_, int64_t{3}); },
     "type mismatch: instance of Scale, method 'typeCheckAdd:' was registered with type encoding \"v@\" but is "
     "sent with \"vq\""},
    {"ClassMethod", [] { kr::send(Scale::classObject(), sel::typeCheckUnitAsObject); },
     "type mismatch: class Scale, class method 'typeCheckUnit' was registered with type encoding \"\\*\" but is "
     "sent with \"@\""},
    {"AfterTheRightlyTypedSendWasCachedAndTheMethodReplaced",
     [] {
       kr::Strong<Scale> scale = kr::create<Scale>();
       // The rightly typed send comes first so that the method is already cached. After the
       // replacement the same send must meet the new encoding "i" and not be answered from the
       // cache.
       kr::send(scale, sel::typeCheckWeight);
       // The unary plus turns the lambda into a plain function pointer that can be cast. The cast
       // drops its type, so the "i" has to state the int32_t result by hand.
       kr::setMethod(Scale::classObject(), sel::typeCheckWeight.selector(),
                     reinterpret_cast<KRImp>(+[](KRObject*) { return int32_t{1}; }), "i");
       kr::send(scale, sel::typeCheckWeight);
     },
     "type mismatch: instance of Scale, method 'typeCheckWeight' was registered with type encoding \"i\" but is "
     "sent with \"d\""},
    {"InASubclassThatHadCachedTheInheritedMethodBeforeItWasReplacedWithOtherTypes",
     [] {
       kr::Strong<KitchenScale> scale = kr::create<KitchenScale>();
       kr::send(scale, sel::typeCheckWeight);
       // The method is replaced in Scale, but the send before it was cached for KitchenScale, so
       // the change has to reach subclasses too. The message names KitchenScale, the receiver's
       // class.
       kr::setMethod(Scale::classObject(), sel::typeCheckWeight.selector(),
                     reinterpret_cast<KRImp>(+[](KRObject*) { return int32_t{1}; }), "i");
       kr::send(scale, sel::typeCheckWeight);
     },
     "type mismatch: instance of KitchenScale, method 'typeCheckWeight' was registered with type encoding \"i\" but "
     "is sent with \"d\""},
    {"ThroughSendSuper",
     [] {
       kr::Strong<KitchenScale> scale = kr::create<KitchenScale>();
       // The search starts above KitchenScale, so the message names Scale although the receiver is
       // a KitchenScale.
       kr::sendSuper(scale.get(), sel::typeCheckWeightAsCount);
     },
     "type mismatch: instance of Scale, method 'typeCheckWeight' was registered with type encoding \"d\" but is "
     "sent with \"i\""},
};

class SendTypeCheckDeathTest : public testing::TestWithParam<MismatchCase> {
 protected:
  // The "threadsafe" style starts the test program afresh for the child instead of going on from a
  // bare fork, which matters if other threads are running.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_P(SendTypeCheckDeathTest, StopsBeforeTheCallNamingClassMethodAndBothTypes) {
  // The send runs in the child only, so methods replaced there stay unchanged in this process, and
  // the test below can still expect 2.5 from Scale.
  EXPECT_DEATH(GetParam().send(), GetParam().diagnostic);
}

INSTANTIATE_TEST_SUITE_P(Sends, SendTypeCheckDeathTest, testing::ValuesIn(kMismatches),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SendTypeCheck, AMatchingSendIsAnsweredAgainAfterTheCheck) {
  kr::Strong<Scale> scale = kr::create<Scale>();
  // Sent twice, so that the answer is also checked once the first send has been through lookup and
  // type check.
  EXPECT_EQ(kr::send(scale, sel::typeCheckWeight), 2.5);
  EXPECT_EQ(kr::send(scale, sel::typeCheckWeight), 2.5);
  EXPECT_STREQ(kr::send(Scale::classObject(), sel::typeCheckUnit), "kg");
}

}  // namespace
