// TunnixExtensionInterface: each description built once, by its own guard, and the same object
// for every later call. A description is built on the first call of its method in the process,
// so each test that watches a first call starts with it untouched: ctest runs every test in a
// process of its own, and a test finds out when an earlier one in its process got there first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TunnixExtensionInterface.h"
#include "base/KRDictionary.h"
#include "runtime/Autorelease.h"
#include "runtime/Introspection.h"
#include "runtime/MethodReplacement.h"
#include "runtime/RootMessages.h"

namespace {

// The protocols that interfaceWithProtocol: was asked for while it lives.
class DescriptionRequests {
 public:
  explicit DescriptionRequests(bool answerNull = false)
      : replacement_(KRTunnixInterface::classObject()->metaclass(), sel::interfaceWithProtocol_,
                     answerNull ? &nullAnswer : &recordedAnswer) {
    original_ = &replacement_;
    asked().clear();
  }
  ~DescriptionRequests() { original_ = nullptr; }
  static std::vector<std::string>& asked() {
    static std::vector<std::string> names;
    return names;
  }

 private:
  static KRTunnixInterface* recordedAnswer(KRObject* self, KRProtocol* protocol) {
    asked().push_back(protocol->name());
    return original_->original(self, protocol);
  }
  static KRTunnixInterface* nullAnswer(KRObject*, KRProtocol* protocol) {
    asked().push_back(protocol->name());
    return nullptr;
  }
  static inline kr::ScopedMethodReplacement<KRTunnixInterface*(KRProtocol*)>* original_ = nullptr;
  kr::ScopedMethodReplacement<KRTunnixInterface*(KRProtocol*)> replacement_;
};

// Set by the first test of the process that asks for a description.
bool descriptionsTouched = false;

class FirstCallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (descriptionsTouched) GTEST_SKIP() << "a description was already asked for in this process; run alone";
    descriptionsTouched = true;
  }
  KRClass* provider = TunnixExtensionInterface::classObject();
  kr::AutoreleaseScope scope;
};

TEST_F(FirstCallTest, EachMethodHandsBackOneObjectAndTheTwoDiffer) {
  KRTunnixInterface* extension = kr::send(provider, sel::extensionInterface);
  KRTunnixInterface* host = kr::send(provider, sel::hostInterface);
  ASSERT_TRUE(extension && host);
  EXPECT_EQ(kr::send(provider, sel::extensionInterface), extension);
  EXPECT_EQ(kr::send(provider, sel::hostInterface), host);
  EXPECT_NE(extension, host);
  EXPECT_EQ(extension->protocolName(), "PDFExtensionProtocol");
  EXPECT_EQ(host->protocolName(), "PDFHostProtocol");
}

TEST_F(FirstCallTest, TheFirstCallOfOneMethodBuildsOnlyItsOwnDescription) {
  DescriptionRequests requests;
  kr::send(provider, sel::hostInterface);
  EXPECT_EQ(DescriptionRequests::asked(), std::vector<std::string>{"PDFHostProtocol"});
  kr::send(provider, sel::extensionInterface);
  kr::send(provider, sel::hostInterface);
  kr::send(provider, sel::extensionInterface);
  EXPECT_EQ(DescriptionRequests::asked(), (std::vector<std::string>{"PDFHostProtocol", "PDFExtensionProtocol"}));
}

TEST_F(FirstCallTest, ANullDescriptionStaysNullAndIsAskedForOnlyOnce) {
  DescriptionRequests requests(/*answerNull=*/true);
  for (int call = 0; call < 3; ++call) EXPECT_EQ(kr::send(provider, sel::extensionInterface), nullptr);
  EXPECT_EQ(DescriptionRequests::asked(), std::vector<std::string>{"PDFExtensionProtocol"});
  // The other method has its own guard and slot.
  EXPECT_EQ(kr::send(provider, sel::hostInterface), nullptr);
  EXPECT_EQ(DescriptionRequests::asked(), (std::vector<std::string>{"PDFExtensionProtocol", "PDFHostProtocol"}));
}

struct DeclaredProtocol {
  const char* name;
  KRProtocol* (*protocol)();
  const char* method;
};
void PrintTo(const DeclaredProtocol& value, std::ostream* out) { *out << value.name; }

const DeclaredProtocol kProtocols[] = {
    {"PDFExtensionProtocol", KR_PROTOCOL_GETTER(PDFExtensionProtocol), "hostToExtension:"},
    {"PDFHostProtocol", KR_PROTOCOL_GETTER(PDFHostProtocol), "extensionToHost:"},
};

class ProtocolTest : public ::testing::TestWithParam<DeclaredProtocol> {};

TEST_P(ProtocolTest, DeclaresExactlyOneRequiredOneWayMethodThatTakesADictionary) {
  KRProtocol* protocol = GetParam().protocol();
  ASSERT_TRUE(protocol);
  EXPECT_EQ(protocol->name(), GetParam().name);
  ASSERT_EQ(protocol->baseProtocols().size(), 1u);
  EXPECT_EQ(protocol->baseProtocols()[0], KR_PROTOCOL_OBJECT(KRObject));
  ASSERT_EQ(protocol->methods().size(), 1u);
  const kr::ProtocolMethodDescription& method = protocol->methods()[0];
  EXPECT_EQ(method.name, GetParam().method);
  EXPECT_EQ(method.types, "v@");  // no result, one object
  EXPECT_TRUE(method.required);
  EXPECT_FALSE(method.classMethod);
  EXPECT_TRUE(method.oneway);
  EXPECT_EQ(method.argumentClasses, std::vector<std::string>{"KRDictionary"});
  EXPECT_FALSE(kr::classConformsTo(TunnixExtensionInterface::classObject(), protocol)) << "adopted by no class";
}

INSTANTIATE_TEST_SUITE_P(Declared, ProtocolTest, ::testing::ValuesIn(kProtocols),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
