// ExtensionService: requests decoded into the declared C++ types, errors that name the
// problem, and a principal object made only when a request needs it.
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>

#include "ServiceTestPrincipal.h"
#include "base/KRString.h"
#include "system/Effect.h"
#include "extensions/ExtensionService.h"
#include "extensions/RequestMethod.h"
#include "runtime/Autorelease.h"
#include "runtime/ClassDefinition.h"
#include "runtime/Introspection.h"
#include "runtime/RootMessages.h"

namespace {

using nlohmann::json;

struct ServiceCase {
  const char* name;
  const char* request;
  const char* answer;  // the whole answer, as JSON
};
void PrintTo(const ServiceCase& value, std::ostream* out) { *out << value.name; }

const ServiceCase kAnswers[] = {
    {"ObjectArgument", R"({"id":1,"method":"serviceTestEcho:","arguments":[{"a":[1,2]}]})", R"({"id":1,"result":{"a":[1,2]}})"},
    {"NullObjectArgument", R"({"id":2,"method":"serviceTestEcho:","arguments":[null]})", R"({"id":2,"result":null})"},
    {"StringArgument", R"({"id":"s","method":"serviceTestLength:","arguments":["four"]})", R"({"id":"s","result":4})"},
    {"BooleanArgument", R"({"id":3,"method":"serviceTestNegate:","arguments":[false]})", R"({"id":3,"result":true})"},
    {"NarrowIntegerAtItsLimit", R"({"id":4,"method":"serviceTestNarrow:","arguments":[-2147483648]})",
     R"({"id":4,"result":-2147483648})"},
    {"DoubleFromAnInteger", R"({"id":5,"method":"serviceTestHalve:","arguments":[3]})", R"({"id":5,"result":1.5})"},
    {"Structure", R"({"id":6,"method":"serviceTestGrow:","arguments":[{"width":1,"height":2.5}]})",
     R"({"id":6,"result":{"width":2.0,"height":5.0}})"},
    {"ClassMethod", R"({"id":7,"method":"serviceTestClassName","target":"class"})",
     R"({"id":7,"result":"ServiceTestPrincipal"})"},
    {"BuiltIn", R"({"id":8,"method":"$info"})",
     R"({"id":8,"result":{"program":"ServiceTest","principalClass":"ServiceTestPrincipal","extensionPoint":null,"process":0,"principalMade":false}})"},
};

struct ServiceError {
  const char* name;
  std::string request;
  std::string code;
  std::string message;  // a part of the message
  json id;
};
void PrintTo(const ServiceError& value, std::ostream* out) { *out << value.name; }

const ServiceError kErrors[] = {
    {"NotJSON", "{\"id\":1,", "malformedMessage", "not JSON", nullptr},
    {"NumberOutOfADoublesRange", R"({"id":1,"method":"$info","arguments":[1e400]})", "malformedMessage",
     "number overflow", nullptr},
    {"NegativeNumberOutOfADoublesRange", R"({"id":1,"method":"serviceTestHalve:","arguments":[-1e400]})",
     "malformedMessage", "number overflow", nullptr},
    {"BadUTF8InAString", "{\"id\":1,\"method\":\"serviceTestLength:\",\"arguments\":[\"\xc3\x28\"]}",
     "malformedMessage", "not JSON", nullptr},
    {"LoneSurrogateEscape", R"({"id":1,"method":"serviceTestLength:","arguments":["\ud800"]})", "malformedMessage",
     "surrogate", nullptr},
    {"NotAnObject", "[1]", "malformedMessage", "a request is a JSON object", nullptr},
    {"NoId", R"({"method":"serviceTestSelf"})", "malformedMessage", "needs an \"id\"", nullptr},
    {"IdOfTheWrongKind", R"({"id":[1],"method":"serviceTestSelf"})", "malformedMessage", "needs an \"id\"", nullptr},
    {"NoMethod", R"({"id":1})", "malformedMessage", "needs a \"method\"", 1},
    {"MethodNotAString", R"({"id":1,"method":7})", "malformedMessage", "needs a \"method\"", 1},
    {"ArgumentsNotAnArray", R"({"id":1,"method":"serviceTestSelf","arguments":{}})", "malformedMessage",
     "\"arguments\" must be an array", 1},
    {"UnknownTarget", R"({"id":1,"method":"serviceTestSelf","target":"everyone"})", "malformedMessage", "\"target\"", 1},
    {"UnknownMember", R"({"id":1,"method":"serviceTestSelf","priority":1})", "malformedMessage",
     "unknown member \"priority\"", 1},
    {"UnknownMethod", R"({"id":1,"method":"launchRockets:","arguments":[1]})", "unknownMethod",
     "a method named 'launchRockets:'", 1},
    {"TargetObjectNotAnId", R"({"id":1,"method":"serviceTestSelf","target":{"object":"first"}})",
     "malformedMessage", "\"target\" must be", 1},
    {"TargetObjectNeverHandedOut", R"({"id":1,"method":"serviceTestSelf","target":{"object":987654}})",
     "unknownObject", "no object with the id 987654 is held for the host", 1},
    {"ReleaseOfAnObjectNeverHandedOut", R"({"id":1,"method":"$release","arguments":[{"$object":"reference","id":987654}]})",
     "unknownObject", "arguments[0]: no object with the id 987654", 1},
    {"ReleaseOfSomethingElse", R"({"id":1,"method":"$release","arguments":[5]})", "wrongArgumentKind",
     "arguments[0]: expected a reference", 1},
    {"UnknownBuiltIn", R"({"id":1,"method":"$shutdown"})", "unknownMethod", "'$shutdown'", 1},
    {"InstanceMethodAsClassMethod", R"({"id":1,"method":"serviceTestSelf","target":"class"})", "unknownMethod",
     "a class method named 'serviceTestSelf'", 1},
    {"NotImplemented", R"({"id":1,"method":"serviceTestMissing"})", "notImplemented",
     "ServiceTestPrincipal does not implement 'serviceTestMissing'", 1},
    {"TooFewArguments", R"({"id":1,"method":"serviceTestEcho:"})", "wrongArgumentCount",
     "'serviceTestEcho:' takes 1 argument, got 0", 1},
    {"TooManyArguments", R"({"id":1,"method":"serviceTestSelf","arguments":[1]})", "wrongArgumentCount",
     "takes 0 arguments, got 1", 1},
    {"ObjectOfTheWrongClass", R"({"id":1,"method":"serviceTestLength:","arguments":[5]})", "wrongArgumentKind",
     "arguments[0]: expected a KRString, got a KRNumber", 1},
    {"BooleanGivenANumber", R"({"id":1,"method":"serviceTestNegate:","arguments":[1]})", "wrongArgumentKind",
     "arguments[0]: expected a boolean, got a number", 1},
    {"IntegerOutOfRange", R"({"id":1,"method":"serviceTestNarrow:","arguments":[2147483648]})", "wrongArgumentKind",
     "does not fit", 1},
    {"IntegerGivenAFraction", R"({"id":1,"method":"serviceTestNarrow:","arguments":[1.5]})", "wrongArgumentKind",
     "expected an integer", 1},
    {"StructureMissingAField", R"({"id":1,"method":"serviceTestGrow:","arguments":[{"width":1}]})", "wrongArgumentKind",
     "arguments[0].height: expected a number", 1},
    {"ClosureGivenAString", R"({"id":1,"method":"serviceTestCall:with:","arguments":["go",null]})", "wrongArgumentKind",
     "arguments[0]: expected a closure", 1},
    {"ClosureWithoutLabel", R"({"id":1,"method":"serviceTestCall:with:","arguments":[{"$object":"closure"},null]})",
     "wrongArgumentKind", "a closure needs a label", 1},
    {"InstancePropertyOfTheWrongClass",
     R"({"id":1,"method":"serviceTestEcho:","arguments":[{"$object":"instance","class":"ServiceTestIntent","properties":{"label":[1,2,3]}}]})",
     "wrongArgumentKind", "arguments[0].properties.label: expected a KRString, got a KRArray", 1},
    {"BadValueDeepInside", R"({"id":1,"method":"serviceTestEcho:","arguments":[{"a":[{"$object":"nope"}]}]})",
     "wrongArgumentKind", "arguments[0].a[0].$object: unknown kind \"nope\"", 1},
};

class ServiceTest : public ::testing::Test {
 protected:
  kr::AutoreleaseScope scope;
  kr::ExtensionService service{ServiceTestPrincipal::classObject(), nullptr, "ServiceTest"};

  json answer(std::string_view line) { return service.handle(line); }
  // The service goes on serving after whatever came before.
  void expectStillServing() { EXPECT_EQ(answer(R"({"id":99,"method":"serviceTestNegate:","arguments":[true]})"),
                                        json::parse(R"({"id":99,"result":false})")); }
};

class ServiceAnswerTest : public ServiceTest, public ::testing::WithParamInterface<ServiceCase> {};

TEST_P(ServiceAnswerTest, DecodesTheArgumentsIntoTheDeclaredTypesAndEncodesTheResult) {
  json expected = json::parse(GetParam().answer);
  json got = answer(GetParam().request);
  if (got["result"].is_object() && got["result"].contains("process")) got["result"]["process"] = 0;
  EXPECT_EQ(got, expected);
}

INSTANTIATE_TEST_SUITE_P(Requests, ServiceAnswerTest, ::testing::ValuesIn(kAnswers),
                         [](const auto& info) { return std::string(info.param.name); });

class ServiceErrorTest : public ServiceTest, public ::testing::WithParamInterface<ServiceError> {};

TEST_P(ServiceErrorTest, AnswersAnErrorThatNamesTheProblemAndGoesOnServing) {
  json got = answer(GetParam().request);
  ASSERT_TRUE(got.contains("error")) << got;
  EXPECT_EQ(got["id"], GetParam().id);
  EXPECT_EQ(got["error"]["code"], GetParam().code);
  EXPECT_NE(got["error"]["message"].get<std::string>().find(GetParam().message), std::string::npos) << got;
  expectStillServing();
}

INSTANTIATE_TEST_SUITE_P(BadRequests, ServiceErrorTest, ::testing::ValuesIn(kErrors),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ServiceTest, AMethodInstalledWithOtherTypesIsNotCalled) {
  static bool called = false;
  KRImp other = reinterpret_cast<KRImp>(+[](KRObject*, KRObject*) { called = true; });
  kr::setMethod(ServiceTestPrincipal::classObject(), sel::serviceTestRetyped.selector(), other, "v@");
  json got = answer(R"({"id":1,"method":"serviceTestRetyped"})");
  kr::removeMethod(ServiceTestPrincipal::classObject(), sel::serviceTestRetyped.selector());
  EXPECT_EQ(got["error"]["code"], "methodTypeMismatch");
  EXPECT_FALSE(called);
}

TEST_F(ServiceTest, MakesThePrincipalOnlyForTheFirstRequestToIt) {
  int before = principalsMade;
  answer(R"({"id":1,"method":"$info"})");
  answer(R"({"id":2,"method":"serviceTestClassName","target":"class"})");
  answer(R"({"id":3,"method":"serviceTestMissing"})");
  EXPECT_EQ(principalsMade, before + 1);  // made for the third, and found not to implement it
  answer(R"({"id":4,"method":"serviceTestSelf"})");
  EXPECT_EQ(principalsMade, before + 1);
}

TEST_F(ServiceTest, TheReceiverHandedBackIsMarkedAsThePrincipal) {
  json got = answer(R"({"id":1,"method":"serviceTestSelf"})");
  EXPECT_EQ(got["result"]["$object"], "reference");
  EXPECT_EQ(got["result"]["class"], "ServiceTestPrincipal");
  EXPECT_EQ(got["result"]["principal"], true);
  EXPECT_EQ(got["result"], answer(R"({"id":2,"method":"serviceTestSelf"})")["result"]);
}

TEST_F(ServiceTest, AnObjectThatAnAnswerNamedTakesRequestsUntilTheHostReleasesIt) {
  int before = othersAlive;
  json made = answer(R"({"id":1,"method":"serviceTestMakeAnother"})")["result"];
  ASSERT_EQ(made["$object"], "reference") << made;
  EXPECT_FALSE(made.contains("principal"));
  EXPECT_EQ(othersAlive, before + 1) << "the service holds the object for the host";

  json target = {{"object", made["id"]}};
  json again = answer(json{{"id", 2}, {"method", "serviceTestSelf"}, {"target", target}}.dump());
  EXPECT_EQ(again["result"], made);
  json negated = answer(json{{"id", 3}, {"method", "serviceTestNegate:"}, {"arguments", {true}}, {"target", target}}.dump());
  EXPECT_EQ(negated["result"], false);

  EXPECT_EQ(answer(json{{"id", 4}, {"method", "$release"}, {"arguments", {made}}}.dump())["result"], nullptr);
  EXPECT_EQ(othersAlive, before);
  json gone = answer(json{{"id", 5}, {"method", "serviceTestSelf"}, {"target", target}}.dump());
  EXPECT_EQ(gone["error"]["code"], "unknownObject");
}

TEST_F(ServiceTest, ObjectsMadeOneAfterTheOtherAreNamedApart) {
  // Each is released before the next is made, which then often lives where an earlier one did.
  std::set<json> ids;
  for (int round = 0; round < 50; ++round) {
    json made = answer(R"({"id":1,"method":"serviceTestMakeAnother"})")["result"];
    EXPECT_TRUE(ids.insert(made["id"]).second) << "id " << made["id"] << " named two objects";
    answer(json{{"id", 2}, {"method", "$release"}, {"arguments", {made}}}.dump());
  }
}

TEST_F(ServiceTest, AClosureArgumentPostsEachCallWithItsLabelAndArguments) {
  kr::EffectRecorder effects;
  json got = answer(R"({"id":1,"method":"serviceTestCall:with:","arguments":[{"$object":"closure","label":"done"},"finished"]})");
  EXPECT_EQ(got, json::parse(R"({"id":1,"result":null})"));
  std::vector<kr::Effect> calls = effects.effectsOfKind("closureCall");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].details, json::parse(R"({"label":"done","arguments":["finished"]})"));
}

TEST(ServiceWithoutPrincipalTest, APrincipalThatCannotBeMadeIsReportedForEveryRequestToIt) {
  kr::AutoreleaseScope scope;
  kr::ExtensionService service(ServiceTestRefusing::classObject(), nullptr, "Refusing");
  for (int id = 1; id <= 2; ++id) {
    json got = service.handle(R"({"id":1,"method":"serviceTestSelf"})");
    EXPECT_EQ(got["error"]["code"], "noPrincipal");
    EXPECT_NE(got["error"]["message"].get<std::string>().find("init gave null"), std::string::npos);
  }
}

}  // namespace
