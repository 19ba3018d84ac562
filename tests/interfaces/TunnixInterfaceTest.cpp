// KRTunnixInterface: descriptions built from a protocol's metadata, the checks a connection
// makes with them, and their form on the extension channel.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "base/KRArray.h"
#include "base/KRDictionary.h"
#include "base/KRNumber.h"
#include "base/KRString.h"
#include "extensions/ValueCodec.h"
#include "interfaces/KRTunnixInterface.h"
#include "runtime/Autorelease.h"
#include "runtime/RootMessages.h"

KR_MESSAGE(testPing_, "testPing:", void(KRString*));
KR_MESSAGE(testMake, "testMake", KRObject*());
KR_MESSAGE(testNotify_, "testNotify:", void(KRDictionary*));
KR_MESSAGE(testAsk_reply_, "testAsk:reply:", void(KRObject*, KRObject*));

namespace {
constexpr const char* kStrings[] = {"KRString"};
constexpr const char* kDictionariesOrNumbers[] = {"KRDictionary", "KRNumber"};
}  // namespace

KR_PROTOCOL(TestBaseInterfaceProtocol, kr::baseProtocol(KR_PROTOCOL_GETTER(KRObject)),
            kr::requiredInstanceMethod(sel::testPing_).withArgumentClasses(kStrings),
            kr::requiredClassMethod(sel::testMake))
KR_PROTOCOL(TestInterfaceProtocol, kr::baseProtocol(KR_PROTOCOL_GETTER(TestBaseInterfaceProtocol)),
            kr::optionalInstanceMethod(sel::testNotify_).markedOneway().withArgumentClasses(kDictionariesOrNumbers),
            kr::requiredInstanceMethod(sel::testAsk_reply_))

namespace {

using nlohmann::json;

KRTunnixInterface* describe(KRProtocol* protocol) {
  return kr::send(KRTunnixInterface::classObject(), sel::interfaceWithProtocol_, protocol);
}

TEST(TunnixInterfaceTest, HoldsEveryInstanceMethodOfTheProtocolAndOfWhatItRefinesButNotTheRootObjects) {
  kr::AutoreleaseScope scope;
  KRTunnixInterface* interface = describe(KR_PROTOCOL_OBJECT(TestInterfaceProtocol));
  ASSERT_TRUE(interface);
  EXPECT_EQ(interface->protocolName(), "TestInterfaceProtocol");
  std::vector<std::string> names;
  for (const kr::InterfaceMethod& method : interface->methods()) names.push_back(method.name);
  EXPECT_EQ(names, (std::vector<std::string>{"testNotify:", "testAsk:reply:", "testPing:"}));

  const kr::InterfaceMethod* notify = interface->method("testNotify:");
  ASSERT_TRUE(notify);
  EXPECT_EQ(notify->types, "v@");
  EXPECT_FALSE(notify->required);
  EXPECT_TRUE(notify->oneway);
  EXPECT_EQ(notify->argumentClasses, (std::vector<std::string>{"KRDictionary", "KRNumber"}));
  const kr::InterfaceMethod* ask = interface->method("testAsk:reply:");
  ASSERT_TRUE(ask);
  EXPECT_EQ(ask->types, "v@@");
  EXPECT_TRUE(ask->required);
  EXPECT_FALSE(ask->oneway);
  EXPECT_TRUE(ask->argumentClasses.empty());
}

TEST(TunnixInterfaceTest, EachCallMakesANewDescriptionAndNullGivesNull) {
  kr::AutoreleaseScope scope;
  EXPECT_NE(describe(KR_PROTOCOL_OBJECT(TestInterfaceProtocol)), describe(KR_PROTOCOL_OBJECT(TestInterfaceProtocol)));
  EXPECT_EQ(describe(nullptr), nullptr);
}

struct MessageCase {
  const char* name;
  const char* method;
  std::vector<kr::Strong<KRObject>> arguments;
  bool expectsReply;
  const char* reason;  // null: delivered
};
void PrintTo(const MessageCase& value, std::ostream* out) { *out << value.name; }

kr::Strong<KRObject> dictionary() {
  return KRDictionary::make({{KR_STR("page"), KR_STR("3")}});
}

std::vector<MessageCase> messageCases() {
  return {
      {"OneWayWithADictionary", "testNotify:", {dictionary()}, false, nullptr},
      {"OneWayWithASecondAllowedClass", "testNotify:", {KRNumber::make(int64_t{3})}, false, nullptr},
      {"ReplyFromAMethodThatHasOne", "testAsk:reply:", {KRString::make("a"), KRNumber::make(int64_t{1})}, true, nullptr},
      {"InheritedMethod", "testPing:", {KRString::make("ping")}, false, nullptr},
      {"ArgumentOfAnotherClass", "testNotify:", {KRString::make("page 3")}, false,
       "argument 1 of 'testNotify:': is a KRString, not a KRDictionary"},
      {"ReplyAwaitedFromAOneWayMethod", "testNotify:", {dictionary()}, true,
       "'testNotify:': is one-way: it sends no reply, so none can be awaited"},
      {"TooFewArguments", "testAsk:reply:", {KRString::make("a")}, false,
       "'testAsk:reply:': takes 2 arguments, the message carries 1"},
      {"UnknownMethod", "testLaunch:", {dictionary()}, false, "TestInterfaceProtocol: has no method 'testLaunch:'"},
      {"RootObjectMethod", "isEqual:", {dictionary()}, false, "TestInterfaceProtocol: has no method 'isEqual:'"},
      {"ClassMethod", "testMake", {}, false, "TestInterfaceProtocol: has no method 'testMake'"},
  };
}

class MessageCheckTest : public ::testing::TestWithParam<MessageCase> {};

TEST_P(MessageCheckTest, DeliversOnlyWhatTheInterfaceDeclares) {
  kr::AutoreleaseScope scope;
  KRTunnixInterface* interface = describe(KR_PROTOCOL_OBJECT(TestInterfaceProtocol));
  kr::Strong<KRArray> arguments = KRArray::make(GetParam().arguments);
  kr::Result<void> check = interface->checkMessage(GetParam().method, arguments, GetParam().expectsReply);
  ASSERT_EQ(bool(check), GetParam().reason == nullptr) << (check ? "" : check.error().message());
  if (!check) {
    EXPECT_EQ(check.error().message(), GetParam().reason);
  }
}

INSTANTIATE_TEST_SUITE_P(Messages, MessageCheckTest, ::testing::ValuesIn(messageCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TunnixInterfaceChannelTest, ADescriptionReadsBackAsTheSameInterfaceAndNamesItsObject) {
  kr::AutoreleaseScope scope;
  KRTunnixInterface* interface = describe(KR_PROTOCOL_OBJECT(TestInterfaceProtocol));
  kr::ValueWriter writer;
  json written = writer.write(interface);
  EXPECT_EQ(written["$object"], "interface");
  EXPECT_EQ(written["id"], kr::ValueWriter().write(interface)["id"]) << "the same object, the same id";
  EXPECT_EQ(written["methods"][0],
            json::parse(R"({"name":"testNotify:","types":"v@","required":false,"oneway":true,)"
                        R"("argumentClasses":["KRDictionary","KRNumber"]})"));

  kr::ValueReader reader;
  kr::Strong<KRObject> read = reader.read(written);
  ASSERT_FALSE(reader.failed()) << reader.error();
  auto* copy = kr::objectCast<KRTunnixInterface>(read.get());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->protocolName(), interface->protocolName());
  ASSERT_EQ(copy->methods().size(), interface->methods().size());
  for (std::size_t i = 0; i < copy->methods().size(); ++i) {
    EXPECT_EQ(copy->methods()[i].name, interface->methods()[i].name);
    EXPECT_EQ(copy->methods()[i].types, interface->methods()[i].types);
    EXPECT_EQ(copy->methods()[i].required, interface->methods()[i].required);
    EXPECT_EQ(copy->methods()[i].oneway, interface->methods()[i].oneway);
    EXPECT_EQ(copy->methods()[i].argumentClasses, interface->methods()[i].argumentClasses);
  }
}

struct BadDescription {
  const char* name;
  const char* text;
  const char* error;
};
void PrintTo(const BadDescription& value, std::ostream* out) { *out << value.name; }

const BadDescription kBadDescriptions[] = {
    {"NoProtocol", R"({"$object":"interface","methods":[]})", "value.protocol: expected a non-empty string"},
    {"MethodsNotAnArray", R"({"$object":"interface","protocol":"P","methods":{}})",
     "value.methods: expected an array of methods"},
    {"MethodNotAnObject", R"({"$object":"interface","protocol":"P","methods":[7]})",
     "value.methods[0]: expected an object"},
    {"MethodWithoutOneWayFlag",
     R"({"$object":"interface","protocol":"P","methods":[{"name":"m:","types":"v@","required":true}]})",
     "value.methods[0].oneway: expected a boolean"},
    {"ArgumentClassNotAName",
     R"({"$object":"interface","protocol":"P","methods":[{"name":"m:","types":"v@","required":true,"oneway":true,"argumentClasses":[1]}]})",
     "value.methods[0].argumentClasses[0]: expected a class name"},
    {"UnknownMember", R"({"$object":"interface","protocol":"P","methods":[],"colour":"red"})",
     "value.colour: unknown member"},
};

class BadDescriptionTest : public ::testing::TestWithParam<BadDescription> {};

TEST_P(BadDescriptionTest, IsRefusedWithWhereAndWhy) {
  kr::AutoreleaseScope scope;
  kr::ValueReader reader;
  EXPECT_EQ(reader.read(json::parse(GetParam().text)), nullptr);
  EXPECT_EQ(reader.error(), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(Channel, BadDescriptionTest, ::testing::ValuesIn(kBadDescriptions),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
