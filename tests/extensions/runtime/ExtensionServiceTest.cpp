// ExtensionService: requests decoded into the declared C++ types, errors that name the
// problem, and a principal object made only when a request needs it.
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>

#include "MainRunLoop.h"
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

// Hands single request lines straight to ExtensionService::handle, with no channel between, and
// compares the JSON that comes back. Two tables drive most of it: requests with their whole
// answer, and bad requests with the code, problem, message part and id of their error. The
// remaining tests follow state that outlasts one request: the principal, objects held for the
// host, and effects posted by a call. Counters such as principalsMade and othersAlive are shared
// by all tests in the process, so only their change within a test is compared.
struct ServiceCase {
  const char* name;
  const char* request;
  const char* answer;  // the whole answer, as JSON
};
// googletest uses this to print a case by its name; otherwise it would dump the bytes of the
// structure.
void PrintTo(const ServiceCase& value, std::ostream* out) { *out << value.name; }

// The ids differ in value and kind, and each must come back as it was sent, the string "s"
// included. Numbers are converted to the declared type: 3 is read as a double and halved to 1.5,
// and -2147483648 is the lowest value of a 32-bit integer. The process number in BuiltIn is 0
// because the test overwrites the real one, and principalMade is false because $info needs no
// principal.
const ServiceCase kAnswers[] = {
    {"ObjectArgument", R"({"jsonrpc":"2.0","id":1,"method":"serviceTestEcho:","params":[{"a":[1,2]}]})", R"({"jsonrpc":"2.0","id":1,"result":{"a":[1,2]}})"},
    {"NullObjectArgument", R"({"jsonrpc":"2.0","id":2,"method":"serviceTestEcho:","params":[null]})", R"({"jsonrpc":"2.0","id":2,"result":null})"},
    {"StringArgument", R"({"jsonrpc":"2.0","id":"s","method":"serviceTestLength:","params":["four"]})", R"({"jsonrpc":"2.0","id":"s","result":4})"},
    {"BooleanArgument", R"({"jsonrpc":"2.0","id":3,"method":"serviceTestNegate:","params":[false]})", R"({"jsonrpc":"2.0","id":3,"result":true})"},
    {"NarrowIntegerAtItsLimit", R"({"jsonrpc":"2.0","id":4,"method":"serviceTestNarrow:","params":[-2147483648]})",
     R"({"jsonrpc":"2.0","id":4,"result":-2147483648})"},
    {"DoubleFromAnInteger", R"({"jsonrpc":"2.0","id":5,"method":"serviceTestHalve:","params":[3]})", R"({"jsonrpc":"2.0","id":5,"result":1.5})"},
    {"Structure", R"({"jsonrpc":"2.0","id":6,"method":"serviceTestGrow:","params":[{"width":1,"height":2.5}]})",
     R"({"jsonrpc":"2.0","id":6,"result":{"width":2.0,"height":5.0}})"},
    {"ClassMethod", R"({"jsonrpc":"2.0","id":7,"method":"class/serviceTestClassName"})",
     R"({"jsonrpc":"2.0","id":7,"result":"ServiceTestPrincipal"})"},
    {"BuiltIn", R"({"jsonrpc":"2.0","id":8,"method":"$info"})",
     R"({"jsonrpc":"2.0","id":8,"result":{"program":"ServiceTest","principalClass":"ServiceTestPrincipal","extensionPoint":null,"process":0,"principalMade":false}})"},
};

// A case gives only a part of the message, so wording around it may change, while code, problem
// and id must match exactly.
struct ServiceError {
  const char* name;
  std::string request;
  int jsonRpcCode;
  std::string problem;  // what the error's data names
  std::string message;  // a part of the message
  // This is null when the line cannot be parsed, is not a single request object, or has an id of
  // the wrong kind. In the other cases the id was readable and comes back as 1.
  json id;
};
void PrintTo(const ServiceError& value, std::ostream* out) { *out << value.name; }

// These four codes are fixed by JSON-RPC 2.0. The codes from -32001 to -32005 used below lie in
// the range it leaves to servers for errors of their own.
constexpr int kParseError = -32700, kInvalidRequest = -32600, kMethodNotFound = -32601, kInvalidParams = -32602;

// The limits are tested just past their edge: 2147483648 is one more than a 32-bit integer holds,
// and 1e400 is beyond the largest double, about 1.8e308. In the bad UTF-8, \xc3 opens a two-byte
// character but \x28 cannot continue it. Messages about arguments carry the path to the value at
// fault: in BadValueDeepInside, params[0].a[0].$object leads through the first argument, its
// member "a" and that array's first element. A request without "params" counts as having 0
// arguments.
const ServiceError kErrors[] = {
    {"NotJSON", "{\"jsonrpc\":\"2.0\",\"id\":1,", kParseError, "malformedMessage", "not JSON", nullptr},
    {"NumberOutOfADoublesRange", R"({"jsonrpc":"2.0","id":1,"method":"$info","params":[1e400]})", kParseError,
     "malformedMessage", "number overflow", nullptr},
    {"NegativeNumberOutOfADoublesRange", R"({"jsonrpc":"2.0","id":1,"method":"serviceTestHalve:","params":[-1e400]})",
     kParseError, "malformedMessage", "number overflow", nullptr},
    {"BadUTF8InAString", "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"serviceTestLength:\",\"params\":[\"\xc3\x28\"]}",
     kParseError, "malformedMessage", "not JSON", nullptr},
    {"LoneSurrogateEscape", R"({"jsonrpc":"2.0","id":1,"method":"serviceTestLength:","params":["\ud800"]})",
     kParseError, "malformedMessage", "surrogate", nullptr},
    {"NotAnObject", "7", kInvalidRequest, "malformedMessage", "a request is a JSON object", nullptr},
    {"Batch", R"([{"jsonrpc":"2.0","id":1,"method":"$info"}])", kInvalidRequest, "malformedMessage",
     "batches are not served", nullptr},
    {"EmptyBatch", "[]", kInvalidRequest, "malformedMessage", "batches are not served", nullptr},
    {"NoVersion", R"({"id":1,"method":"serviceTestSelf"})", kInvalidRequest, "malformedMessage",
     "needs \"jsonrpc\": \"2.0\"", 1},
    {"AnotherVersion", R"({"jsonrpc":"1.0","id":1,"method":"serviceTestSelf"})", kInvalidRequest, "malformedMessage",
     "needs \"jsonrpc\": \"2.0\"", 1},
    {"IdOfTheWrongKind", R"({"jsonrpc":"2.0","id":[1],"method":"serviceTestSelf"})", kInvalidRequest,
     "malformedMessage", "an integer or a string", nullptr},
    {"NullId", R"({"jsonrpc":"2.0","id":null,"method":"serviceTestSelf"})", kInvalidRequest, "malformedMessage",
     "an integer or a string", nullptr},
    {"NoMethod", R"({"jsonrpc":"2.0","id":1})", kInvalidRequest, "malformedMessage", "needs a \"method\"", 1},
    {"MethodNotAString", R"({"jsonrpc":"2.0","id":1,"method":7})", kInvalidRequest, "malformedMessage",
     "needs a \"method\"", 1},
    {"ClassPrefixWithoutAName", R"({"jsonrpc":"2.0","id":1,"method":"class/"})", kInvalidRequest,
     "malformedMessage", "needs the name of a class method", 1},
    {"ArgumentsNeitherArrayNorObject", R"({"jsonrpc":"2.0","id":1,"method":"serviceTestSelf","params":3})",
     kInvalidRequest, "malformedMessage", "\"params\" must be an array", 1},
    {"ArgumentsByName", R"({"jsonrpc":"2.0","id":1,"method":"serviceTestEcho:","params":{"value":1}})",
     kInvalidParams, "wrongArgumentKind", "given by position", 1},
    {"UnknownMember", R"({"jsonrpc":"2.0","id":1,"method":"serviceTestSelf","target":"class"})", kInvalidRequest,
     "malformedMessage", "unknown member \"target\"", 1},
    {"UnknownMethod", R"({"jsonrpc":"2.0","id":1,"method":"launchRockets:","params":[1]})", kMethodNotFound,
     "unknownMethod", "a method named 'launchRockets:'", 1},
    {"UnknownBuiltIn", R"({"jsonrpc":"2.0","id":1,"method":"$shutdown"})", kMethodNotFound, "unknownMethod",
     "'$shutdown'", 1},
    {"InstanceMethodAsClassMethod", R"({"jsonrpc":"2.0","id":1,"method":"class/serviceTestSelf"})", kMethodNotFound,
     "unknownMethod", "a class method named 'serviceTestSelf'", 1},
    {"NotImplemented", R"({"jsonrpc":"2.0","id":1,"method":"serviceTestMissing"})", kMethodNotFound,
     "notImplemented", "ServiceTestPrincipal does not implement 'serviceTestMissing'", 1},
    {"TooFewArguments", R"({"jsonrpc":"2.0","id":1,"method":"serviceTestEcho:"})", kInvalidParams,
     "wrongArgumentCount", "'serviceTestEcho:' takes 1 argument, got 0", 1},
    {"TooManyArguments", R"({"jsonrpc":"2.0","id":1,"method":"serviceTestSelf","params":[1]})", kInvalidParams,
     "wrongArgumentCount", "takes 0 arguments, got 1", 1},
    {"ObjectOfTheWrongClass", R"({"jsonrpc":"2.0","id":1,"method":"serviceTestLength:","params":[5]})",
     kInvalidParams, "wrongArgumentKind", "params[0]: expected a KRString, got a KRNumber", 1},
    {"BooleanGivenANumber", R"({"jsonrpc":"2.0","id":1,"method":"serviceTestNegate:","params":[1]})",
     kInvalidParams, "wrongArgumentKind", "params[0]: expected a boolean, got a number", 1},
    {"IntegerOutOfRange", R"({"jsonrpc":"2.0","id":1,"method":"serviceTestNarrow:","params":[2147483648]})",
     kInvalidParams, "wrongArgumentKind", "does not fit", 1},
    {"IntegerGivenAFraction", R"({"jsonrpc":"2.0","id":1,"method":"serviceTestNarrow:","params":[1.5]})",
     kInvalidParams, "wrongArgumentKind", "expected an integer", 1},
    {"StructureMissingAField", R"({"jsonrpc":"2.0","id":1,"method":"serviceTestGrow:","params":[{"width":1}]})",
     kInvalidParams, "wrongArgumentKind", "params[0].height: expected a number", 1},
    {"ClosureGivenAString", R"({"jsonrpc":"2.0","id":1,"method":"serviceTestCall:with:","params":["go",null]})",
     kInvalidParams, "wrongArgumentKind", "params[0]: expected a closure", 1},
    {"ClosureWithoutLabel",
     R"({"jsonrpc":"2.0","id":1,"method":"serviceTestCall:with:","params":[{"$object":"closure"},null]})",
     kInvalidParams, "wrongArgumentKind", "a closure needs a label", 1},
    {"ObjectTargetNotAnId", R"({"jsonrpc":"2.0","id":1,"method":"object/first/serviceTestSelf"})",
     kInvalidRequest, "malformedMessage", "\"object/\" needs the id of an object and a method", 1},
    {"ObjectTargetWithoutAMethod", R"({"jsonrpc":"2.0","id":1,"method":"object/12/"})", kInvalidRequest,
     "malformedMessage", "\"object/\" needs the id of an object and a method", 1},
    {"ObjectTargetNeverHandedOut", R"({"jsonrpc":"2.0","id":1,"method":"object/987654/serviceTestSelf"})", -32005,
     "unknownObject", "no object with the id 987654 is held for the host", 1},
    {"ReleaseOfAnObjectNeverHandedOut",
     R"({"jsonrpc":"2.0","id":1,"method":"$release","params":[{"$object":"reference","id":987654}]})", -32005,
     "unknownObject", "params[0]: no object with the id 987654", 1},
    {"ReleaseOfSomethingElse", R"({"jsonrpc":"2.0","id":1,"method":"$release","params":[5]})", kInvalidParams,
     "wrongArgumentKind", "params[0]: expected a reference", 1},
    {"InstancePropertyOfTheWrongClass",
     R"({"jsonrpc":"2.0","id":1,"method":"serviceTestEcho:","params":[{"$object":"instance","class":"ServiceTestIntent","properties":{"label":[1,2,3]}}]})",
     kInvalidParams, "wrongArgumentKind", "params[0].properties.label: expected a KRString, got a KRArray", 1},
    {"InstanceOfAClassNotAllowed",
     R"({"jsonrpc":"2.0","id":1,"method":"serviceTestEcho:","params":[{"$object":"instance","class":"ServiceTestRefusing"}]})",
     -32002, "classNotAllowed", "params[0].class: ServiceTestRefusing may not be made from a description", 1},
    {"BadValueDeepInside",
     R"({"jsonrpc":"2.0","id":1,"method":"serviceTestEcho:","params":[{"a":[{"$object":"nope"}]}]})",
     kInvalidParams, "wrongArgumentKind", "params[0].a[0].$object: unknown kind \"nope\"", 1},
};

class ServiceTest : public ::testing::Test {
 protected:
  // This stands before the service so that it is destroyed after it; what is autoreleased while
  // the service shuts down still has a scope.
  kr::AutoreleaseScope scope;
  // Each test gets a service of its own, so no principal and no held object carries over from an
  // earlier one.
  kr::ExtensionService service{ServiceTestPrincipal::classObject(), nullptr, "ServiceTest"};

  // The answer to `line`; null when none was given.
  json answer(std::string_view line) { return service.handle(line).value_or(nullptr); }
  // The service goes on serving after whatever came before.
  void expectStillServing() { EXPECT_EQ(answer(R"({"jsonrpc":"2.0","id":99,"method":"serviceTestNegate:","params":[true]})"),
                                        json::parse(R"({"jsonrpc":"2.0","id":99,"result":false})")); }
};

// ServiceTest is already a googletest fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ServiceAnswerTest : public ServiceTest, public ::testing::WithParamInterface<ServiceCase> {};

TEST_P(ServiceAnswerTest, DecodesTheArgumentsIntoTheDeclaredTypesAndEncodesTheResult) {
  json expected = json::parse(GetParam().answer);
  json got = answer(GetParam().request);
  // The process number changes with every run, so it is set to the 0 that the table expects.
  // Results without that member stay as they are.
  if (got["result"].is_object() && got["result"].contains("process")) got["result"]["process"] = 0;
  // JSON values are compared, not text: the order of members does not matter, and 2.0 equals 2.
  EXPECT_EQ(got, expected);
}

// Case names become part of the test names, so googletest needs them to be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Requests, ServiceAnswerTest, ::testing::ValuesIn(kAnswers),
                         [](const auto& info) { return std::string(info.param.name); });

class ServiceErrorTest : public ServiceTest, public ::testing::WithParamInterface<ServiceError> {};

TEST_P(ServiceErrorTest, AnswersAnErrorThatNamesTheProblemAndGoesOnServing) {
  json got = answer(GetParam().request);
  // This stops the test when a bad request was accepted, before the members of a missing error are
  // looked up.
  ASSERT_TRUE(got.contains("error")) << got;
  EXPECT_EQ(got["jsonrpc"], "2.0");
  EXPECT_EQ(got["id"], GetParam().id);
  EXPECT_EQ(got["error"]["code"], GetParam().jsonRpcCode);
  EXPECT_EQ(got["error"]["data"]["problem"], GetParam().problem);
  EXPECT_NE(got["error"]["message"].get<std::string>().find(GetParam().message), std::string::npos) << got;
  // A second, valid request to the same service shows that the error left it able to decode, call
  // and answer.
  expectStillServing();
}

INSTANTIATE_TEST_SUITE_P(BadRequests, ServiceErrorTest, ::testing::ValuesIn(kErrors),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ServiceTest, AMethodInstalledWithOtherTypesIsNotCalled) {
  // Being static, the flag can be set from a lambda without captures, and only such a lambda
  // converts to the plain function pointer needed below.
  static bool called = false;
  KRImp other = reinterpret_cast<KRImp>(+[](KRObject*, KRObject*) { called = true; });
  // The type string is installed along with the function. The service has to compare it with the
  // declared types before the call, since calling a function through the wrong type is undefined
  // behaviour.
  kr::setMethod(ServiceTestPrincipal::classObject(), sel::serviceTestRetyped.selector(), other, "v@");
  json got = answer(R"({"jsonrpc":"2.0","id":1,"method":"serviceTestRetyped"})");
  // The class is shared by the whole process, so the method is taken out again before anything is
  // checked; later tests would otherwise find it.
  kr::removeMethod(ServiceTestPrincipal::classObject(), sel::serviceTestRetyped.selector());
  EXPECT_EQ(got["error"]["code"], -32001);
  EXPECT_EQ(got["error"]["data"]["problem"], "methodTypeMismatch");
  EXPECT_FALSE(called);
}

TEST_F(ServiceTest, MakesThePrincipalOnlyForTheFirstRequestToIt) {
  // Earlier tests have made principals too, so the count is compared with this starting value and
  // not with zero.
  int before = principalsMade;
  answer(R"({"jsonrpc":"2.0","id":1,"method":"$info"})");
  answer(R"({"jsonrpc":"2.0","id":2,"method":"class/serviceTestClassName"})");
  answer(R"({"jsonrpc":"2.0","id":3,"method":"serviceTestMissing"})");
  EXPECT_EQ(principalsMade, before + 1);  // made for the third, and found not to implement it
  // The fourth request is served by the principal made for the third, even though that request
  // failed, so the count does not rise again.
  answer(R"({"jsonrpc":"2.0","id":4,"method":"serviceTestSelf"})");
  EXPECT_EQ(principalsMade, before + 1);
}

TEST_F(ServiceTest, TheReceiverHandedBackIsMarkedAsThePrincipal) {
  json got = answer(R"({"jsonrpc":"2.0","id":1,"method":"serviceTestSelf"})");
  EXPECT_EQ(got["result"]["$object"], "reference");
  EXPECT_EQ(got["result"]["class"], "ServiceTestPrincipal");
  EXPECT_EQ(got["result"]["principal"], true);
  // Asking again must give an equal reference, id included: an object keeps its name for as long
  // as the service holds it.
  EXPECT_EQ(got["result"], answer(R"({"jsonrpc":"2.0","id":2,"method":"serviceTestSelf"})")["result"]);
}

TEST_F(ServiceTest, AnObjectThatAnAnswerNamedTakesRequestsUntilTheHostReleasesIt) {
  int before = othersAlive;
  json made = answer(R"({"jsonrpc":"2.0","id":1,"method":"serviceTestMakeAnother"})")["result"];
  ASSERT_EQ(made["$object"], "reference") << made;
  // Only the principal carries this member. Here it is left out, not set to false.
  EXPECT_FALSE(made.contains("principal"));
  EXPECT_EQ(othersAlive, before + 1) << "the service holds the object for the host";

  // An id of 12, for example, gives "object/12/", to which the method's name is added.
  std::string target = "object/" + made["id"].dump() + "/";
  json again = answer(json{{"jsonrpc", "2.0"}, {"id", 2}, {"method", target + "serviceTestSelf"}}.dump());
  // The object answers with itself, and the reference equals the first one, so being named a
  // second time gives it no second id.
  EXPECT_EQ(again["result"], made);
  json negated =
      answer(json{{"jsonrpc", "2.0"}, {"id", 3}, {"method", target + "serviceTestNegate:"}, {"params", {true}}}.dump());
  EXPECT_EQ(negated["result"], false);

  // The host hands back the reference just as it received it. The call has no result of its own,
  // so success shows as null.
  EXPECT_EQ(answer(json{{"jsonrpc", "2.0"}, {"id", 4}, {"method", "$release"}, {"params", {made}}}.dump())["result"],
            nullptr);
  // The fixture's autorelease scope is still open here, so the count falls only if no request left
  // an autoreleased hold on the object in it.
  EXPECT_EQ(othersAlive, before);
  json gone = answer(json{{"jsonrpc", "2.0"}, {"id", 5}, {"method", target + "serviceTestSelf"}}.dump());
  // A released id gets the same error as one that was never handed out, as in the
  // ObjectTargetNeverHandedOut case.
  EXPECT_EQ(gone["error"]["code"], -32005);
  EXPECT_EQ(gone["error"]["data"]["problem"], "unknownObject");
}

TEST_F(ServiceTest, ObjectsMadeOneAfterTheOtherAreNamedApart) {
  // Each is released before the next is made, which then often lives where an earlier one did.
  std::set<json> ids;
  // Many rounds make it likely that an address is used again, so ids drawn from addresses would
  // soon repeat.
  for (int round = 0; round < 50; ++round) {
    json made = answer(R"({"jsonrpc":"2.0","id":1,"method":"serviceTestMakeAnother"})")["result"];
    // insert reports false in `second` when the id is already in the set, which means that an
    // earlier object had the same name.
    EXPECT_TRUE(ids.insert(made["id"]).second) << "id " << made["id"] << " named two objects";
    answer(json{{"jsonrpc", "2.0"}, {"id", 2}, {"method", "$release"}, {"params", {made}}}.dump());
  }
}

TEST_F(ServiceTest, AClosureArgumentPostsEachCallWithItsLabelAndArguments) {
  // The recorder has to exist before the request, because the closure is called while the request
  // is being served.
  kr::EffectRecorder effects;
  json got = answer(R"({"jsonrpc":"2.0","id":1,"method":"serviceTestCall:with:","params":[{"$object":"closure","label":"done"},"finished"]})");
  EXPECT_EQ(got, json::parse(R"({"jsonrpc":"2.0","id":1,"result":null})"));
  std::vector<kr::Effect> calls = effects.effectsOfKind("closureCall");
  ASSERT_EQ(calls.size(), 1u);
  // The label is the one the request gave the closure, and the arguments form an array even when
  // there is only one.
  EXPECT_EQ(calls[0].details, json::parse(R"({"label":"done","arguments":["finished"]})"));
}

// A request without an id is a notification: served all the same, and never answered, even
// when it fails.
TEST_F(ServiceTest, ANotificationIsServedButNeverAnswered) {
  // The recorder is the only way to see that the request ran, since a notification gives no answer
  // to look at.
  kr::EffectRecorder effects;
  EXPECT_FALSE(service.handle(R"({"jsonrpc":"2.0","method":"serviceTestNowAndLater:","params":["unseen"]})"));
  EXPECT_EQ(effects.effectsOfKind("testNow").size(), 1u);
  // These two fail at different points, one because the principal lacks the method and one because
  // an argument is missing. With an id, each would get an error answer.
  EXPECT_FALSE(service.handle(R"({"jsonrpc":"2.0","method":"serviceTestMissing"})"));
  EXPECT_FALSE(service.handle(R"({"jsonrpc":"2.0","method":"serviceTestEcho:"})"));
  // The first notification left work for later. It runs here, while the recorder is still in
  // place, and not during some other test.
  runMainLoopWork();
  expectStillServing();
}

TEST(ServiceWithoutPrincipalTest, APrincipalThatCannotBeMadeIsReportedForEveryRequestToIt) {
  kr::AutoreleaseScope scope;
  kr::ExtensionService service(ServiceTestRefusing::classObject(), nullptr, "Refusing");
  // The second round shows that a failed attempt is not taken for a made principal: the request is
  // refused again with the same error.
  for (int id = 1; id <= 2; ++id) {
    json got = service.handle(R"({"jsonrpc":"2.0","id":1,"method":"serviceTestSelf"})").value_or(nullptr);
    EXPECT_EQ(got["error"]["code"], -32003);
    EXPECT_EQ(got["error"]["data"]["problem"], "noPrincipal");
    // The message names the step that failed, which the code and the problem name alone do not
    // tell.
    EXPECT_NE(got["error"]["message"].get<std::string>().find("init gave null"), std::string::npos);
  }
}

}  // namespace
