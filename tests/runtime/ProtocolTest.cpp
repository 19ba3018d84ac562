// Protocols as run-time objects: name, base protocols, and the description of each method.
#include <gtest/gtest.h>

#include <algorithm>

#include "runtime/ClassDefinition.h"
#include "runtime/Introspection.h"
#include "runtime/RootMessages.h"

// The C++ name writes each colon of the message name as an underscore, and the signature has one
// argument for each colon: protocolTestSend:reply: takes two objects.
KR_MESSAGE(protocolTestPerform_, "protocolTestPerform:", void(KRObject*));
KR_MESSAGE(protocolTestCancel, "protocolTestCancel", bool());
KR_MESSAGE(protocolTestShared, "protocolTestShared", KRObject*());
KR_MESSAGE(protocolTestSend_reply_, "protocolTestSend:reply:", void(KRObject*, KRObject*));

KR_DECLARE_PROTOCOL(ProtocolTestBase);
KR_DECLARE_PROTOCOL(ProtocolTestService);

namespace {
// Classes of the two arguments of protocolTestSend:reply:, in argument order. The encoding "v@@"
// says only that both are objects, so the class names have to be given beside it.
constexpr const char* kSendArgumentClasses[] = {"KRString", "KRDictionary"};
}

// The base requires protocolTestCancel, while ProtocolTestService declares the same name as
// optional. The two protocols therefore hold different descriptions of one method, and a lookup
// that mixed them up would show in the required flag.
KR_PROTOCOL(ProtocolTestBase, kr::baseProtocol(KR_PROTOCOL_GETTER(KRObject)),
            kr::requiredInstanceMethod(sel::protocolTestCancel))
KR_PROTOCOL(ProtocolTestService, kr::baseProtocol(KR_PROTOCOL_GETTER(ProtocolTestBase)),
            kr::requiredInstanceMethod(sel::protocolTestPerform_), kr::optionalInstanceMethod(sel::protocolTestCancel),
            kr::requiredClassMethod(sel::protocolTestShared), kr::optionalClassMethod(sel::protocolTestPerform_),
            kr::optionalInstanceMethod(sel::protocolTestSend_reply_)
                .markedOneway()
                .withArgumentClasses(kSendArgumentClasses))

namespace {
// Registered below without a protocol, so that its conformance to the test protocols can come only
// from the addProtocol calls in the last test.
class ProtocolTestAdopter : public KRObject {
  KR_OBJECT(ProtocolTestAdopter);
};
}  // namespace

KR_CLASS(ProtocolTestAdopter, KRObject)

namespace {

TEST(Protocols, AreObjectsFoundByName) {
  KRProtocol* service = KR_PROTOCOL_OBJECT(ProtocolTestService);
  ASSERT_NE(service, nullptr);
  EXPECT_EQ(service->name(), "ProtocolTestService");
  // The lookup has to give the very same object, not an equal one: the tests compare protocols by
  // pointer.
  EXPECT_EQ(kr::lookUpProtocol("ProtocolTestService"), service);
  EXPECT_EQ(kr::lookUpProtocol("NoSuchProtocol"), nullptr);
  EXPECT_EQ(service->isa(), KRProtocol::classObject());
  EXPECT_TRUE(kr::send(service, sel::isKindOfClass_, KRObject::classObject()));
}

TEST(Protocols, RefineTheirBasesTransitively) {
  KRProtocol* service = KR_PROTOCOL_OBJECT(ProtocolTestService);
  KRProtocol* base = KR_PROTOCOL_OBJECT(ProtocolTestBase);
  // The list holds direct bases only. The KRObject protocol is the base of the base, so it is
  // missing here although refines() below reaches it.
  ASSERT_EQ(service->baseProtocols().size(), 1u);
  EXPECT_EQ(service->baseProtocols()[0], base);
  EXPECT_TRUE(service->refines(service));
  EXPECT_TRUE(service->refines(base));
  EXPECT_TRUE(service->refines(KR_PROTOCOL_OBJECT(KRObject)));
  EXPECT_FALSE(base->refines(service));
}

struct ProtocolMethodCase {
  const char* name;
  // Part of the lookup key as well as an expected value, since one name may stand for an instance
  // method and a class method.
  bool classMethod;
  const char* types;
  bool required;
  bool oneway;
  // In the order of the arguments; empty when the protocol gave no classes.
  std::vector<std::string> argumentClasses;
};
// GoogleTest finds this by argument-dependent lookup and names the row in a failure instead of
// dumping its bytes.
void PrintTo(const ProtocolMethodCase& row, std::ostream* out) { *out << row.name; }

class ProtocolMethods : public testing::TestWithParam<ProtocolMethodCase> {};

TEST_P(ProtocolMethods, AreDescribedWithKindEncodingAndFlags) {
  const ProtocolMethodCase& expected = GetParam();
  const kr::ProtocolMethodDescription* method =
      KR_PROTOCOL_OBJECT(ProtocolTestService)->method(expected.name, expected.classMethod);
  // ASSERT rather than EXPECT, because the checks that follow read through the pointer.
  ASSERT_NE(method, nullptr);
  EXPECT_EQ(method->name, expected.name);
  EXPECT_EQ(method->classMethod, expected.classMethod);
  EXPECT_EQ(method->types, expected.types);
  EXPECT_EQ(method->required, expected.required);
  EXPECT_EQ(method->oneway, expected.oneway);
  EXPECT_EQ(method->argumentClasses, expected.argumentClasses);
}

// The protocolTestCancel row expects required to be false: the service's own optional entry
// answers, not the required one of its base. protocolTestPerform: has two rows that differ in kind
// and in the required flag.
INSTANTIATE_TEST_SUITE_P(
    ServiceMethods, ProtocolMethods,
    testing::Values(ProtocolMethodCase{"protocolTestPerform:", false, "v@", true, false, {}},
                    ProtocolMethodCase{"protocolTestCancel", false, "B", false, false, {}},
                    ProtocolMethodCase{"protocolTestShared", true, "@", true, false, {}},
                    ProtocolMethodCase{"protocolTestPerform:", true, "v@", false, false, {}},
                    ProtocolMethodCase{"protocolTestSend:reply:", false, "v@@", false, true, {"KRString", "KRDictionary"}}),
    [](const auto& info) {
      // Test names must be unique and may not contain colons. The prefix keeps the two
      // protocolTestPerform: rows apart, and protocolTestSend:reply: becomes
      // Instance_protocolTestSendreply.
      std::string name = std::string(info.param.classMethod ? "Class_" : "Instance_") + info.param.name;
      std::erase(name, ':');
      return name;
    });

TEST(Protocols, KeepInstanceAndClassMethodsOfOneNameApart) {
  KRProtocol* service = KR_PROTOCOL_OBJECT(ProtocolTestService);
  // Declared as a class method only, so asking for an instance method of that name finds nothing.
  EXPECT_EQ(service->method("protocolTestShared", false), nullptr);
  EXPECT_EQ(service->method("protocolTestMissing", false), nullptr);
  EXPECT_EQ(service->methods().size(), 5u) << "a base protocol's methods stay with the base";
}

TEST(Protocols, AdoptedAtRunTimeMakeTheClassConform) {
  KRClass* cls = ProtocolTestAdopter::classObject();
  KRProtocol* base = KR_PROTOCOL_OBJECT(ProtocolTestBase);
  // Must be asked before the adoption: the class object is shared by the whole process, and
  // nothing here takes the protocol off again.
  EXPECT_FALSE(kr::classConformsTo(cls, base));
  kr::addProtocol(cls, KR_PROTOCOL_OBJECT(ProtocolTestService));
  // The second, repeated adoption is deliberate; the count at the end must still be 1.
  kr::addProtocol(cls, KR_PROTOCOL_OBJECT(ProtocolTestService));
  EXPECT_TRUE(kr::classConformsTo(cls, base));
  // The class was given only the service protocol. It conforms to the base because the service
  // refines it.
  std::vector<KRProtocol*> own = kr::ownProtocols(cls);
  EXPECT_EQ(std::count(own.begin(), own.end(), KR_PROTOCOL_OBJECT(ProtocolTestService)), 1) << "adopted once";
}

}  // namespace
