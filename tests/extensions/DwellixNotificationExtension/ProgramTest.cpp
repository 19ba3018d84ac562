// The built program, started from the staging tree by the platform's extension host.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "extensions/ExtensionHost.h"
#include "support/ProgramFile.h"

extern char** environ;

namespace {

using nlohmann::json;

std::unique_ptr<kr::ExtensionHost> startProgram(std::vector<std::string> environment = {}) {
  kr::ExtensionHost::Options options;
  options.timeout = std::chrono::seconds(20);
  options.environment = std::move(environment);
  auto started = kr::ExtensionHost::start(
      kr::ExtensionHost::programInStaging(KR_STAGING_DIR, "DwellixNotificationExtension"), options);
  EXPECT_TRUE(started) << started.error().message();
  return started ? std::move(*started) : nullptr;
}

json notificationWithReport() {
  json report = {{"usageMinutes", 340}, {"pickups", 52}, {"mostUsed", "Mail"}};
  json content = {{"title", "Weekly report"}, {"userInfo", {{"weeklyReportData", report}}}};
  return {{"$object", "notification"}, {"request", {{"identifier", "weekly-1"}, {"content", content}}}};
}

// The view that an effect names as the view of a view controller of `className`.
json viewOf(const kr::ExtensionHost& host, std::string_view className) {
  for (const json& effect : host.effectsOfKind("viewLoaded"))
    if (effect["viewController"]["class"] == className) return effect["view"];
  return nullptr;
}

TEST(DwellixNotificationExtensionProgram, ShowsTheReportTakesItsSizeAndAsksTheHostViewForLayout) {
  auto host = startProgram();
  ASSERT_TRUE(host);
  kr::ExtensionAnswer answer = host->call("didReceiveNotification:", json::array({notificationWithReport()}));
  ASSERT_TRUE(answer.succeeded()) << answer.errorCode << ": " << answer.errorMessage;
  EXPECT_TRUE(answer.result.is_null());

  std::vector<json> logs = host->effectsOfKind("log");
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0]["text"], "Parsing info for notification <private>");
  EXPECT_EQ(logs[0]["level"], "default");

  auto presentation = host->waitForEffect("presentation", [](const json& effect) {
    return effect["presented"]["class"] == "GVWeeklyReportViewController";
  });
  ASSERT_TRUE(presentation);
  EXPECT_EQ((*presentation)["presenter"]["class"], "NotificationViewController");
  EXPECT_EQ((*presentation)["animated"], false);

  json report = (*presentation)["presented"];
  auto completed = host->waitForEffect("presentationCompleted", [&](const json& effect) { return effect["presented"] == report; });
  ASSERT_TRUE(completed);
  auto sizeTaken = host->waitForEffect("preferredContentSize", [](const json& effect) {
    return effect["viewController"]["class"] == "NotificationViewController";
  });
  ASSERT_TRUE(sizeTaken);
  // Three entries in the report data: the report's own size, taken on unchanged.
  EXPECT_EQ((*sizeTaken)["size"], (json{{"width", 320.0}, {"height", 160.0 + 3 * 44.0}}));
  auto layout = host->waitForEffect("layoutRequest");
  ASSERT_TRUE(layout);
  EXPECT_EQ((*layout)["view"], viewOf(*host, "HQNotificationContentHostViewController"));
  EXPECT_LT((*completed)["sequence"], (*sizeTaken)["sequence"]);
  EXPECT_LT((*sizeTaken)["sequence"], (*layout)["sequence"]);

  EXPECT_EQ(host->close(), 0);
}

TEST(DwellixNotificationExtensionProgram, ANotificationWithoutReportDataStillPresentsAReport) {
  auto host = startProgram();
  ASSERT_TRUE(host);
  json bare = {{"$object", "notification"}, {"request", {{"identifier", "weekly-2"}}}};
  ASSERT_TRUE(host->call("didReceiveNotification:", json::array({bare})).succeeded());
  ASSERT_TRUE(host->waitForEffect("layoutRequest"));
  auto sizeTaken = host->effectsOfKind("preferredContentSize").back();
  EXPECT_EQ(sizeTaken["viewController"]["class"], "NotificationViewController");
  EXPECT_EQ(sizeTaken["size"], (json{{"width", 320.0}, {"height", 96.0}}));
  EXPECT_EQ(host->close(), 0);
}

TEST(DwellixNotificationExtensionProgram, WithTheDefaultLevelDisabledThereIsNoLogLine) {
  auto host = startProgram({"KR_LOG_DISABLE=default=default"});
  ASSERT_TRUE(host);
  ASSERT_TRUE(host->call("didReceiveNotification:", json::array({notificationWithReport()})).succeeded());
  ASSERT_TRUE(host->waitForEffect("layoutRequest"));
  EXPECT_TRUE(host->effectsOfKind("log").empty());
  EXPECT_EQ(host->close(), 0);
}

TEST(DwellixNotificationExtensionProgram, MethodsItDoesNotImplementAreRefusedAndItGoesOnServing) {
  auto host = startProgram();
  ASSERT_TRUE(host);
  for (const char* method : {"mediaPlay", "mediaPause", "mediaPlayPauseButtonType", "mediaPlayPauseButtonFrame",
                             "mediaPlayPauseButtonTintColor"}) {
    kr::ExtensionAnswer answer = host->call(method);
    EXPECT_EQ(answer.errorCode, "notImplemented") << method;
    EXPECT_NE(answer.errorMessage.find(method), std::string::npos) << answer.errorMessage;
  }
  kr::ExtensionAnswer response = host->call(
      "didReceiveNotificationResponse:completionHandler:",
      json::array({{{"$object", "notificationResponse"}, {"actionIdentifier", "open"}},
                   {{"$object", "closure"}, {"label", "completion"}}}));
  EXPECT_EQ(response.errorCode, "notImplemented");
  EXPECT_TRUE(host->call("didReceiveNotification:", json::array({nullptr})).succeeded());
  EXPECT_EQ(host->close(), 0);
}

// ---- bad input on the real channel ----

struct BadMessage {
  const char* name;
  std::string line;
  int jsonRpcCode;
  const char* problem;  // what the error's data names
  const char* message;  // a part of the error message
};
void PrintTo(const BadMessage& value, std::ostream* out) { *out << value.name; }

std::string nestedArgument(int depth) {
  return R"({"jsonrpc":"2.0","id":9,"method":"didReceiveNotification:","params":[)" + std::string(depth, '[') +
         std::string(depth, ']') + "]}";
}

const BadMessage kBadMessages[] = {
    {"NotJSON", "weekly report please", -32700, "malformedMessage", "not JSON"},
    {"NumberOutOfADoublesRange", R"({"jsonrpc":"2.0","id":1,"method":"$info","params":[1e400]})", -32700,
     "malformedMessage", "number overflow"},
    {"NotAnObject", "7", -32600, "malformedMessage", "a request is a JSON object"},
    {"Batch", R"([{"jsonrpc":"2.0","id":1,"method":"$info"}])", -32600, "malformedMessage", "batches are not served"},
    {"NoVersion", R"({"id":1,"method":"didReceiveNotification:"})", -32600, "malformedMessage",
     "needs \"jsonrpc\": \"2.0\""},
    {"IdOfTheWrongKind", R"({"jsonrpc":"2.0","id":{"a":1},"method":"mediaPlay"})", -32600, "malformedMessage",
     "an integer or a string"},
    {"NoMethod", R"({"jsonrpc":"2.0","id":1,"params":[]})", -32600, "malformedMessage", "needs a \"method\""},
    {"UnknownMember", R"({"jsonrpc":"2.0","id":1,"method":"mediaPlay","colour":"red"})", -32600, "malformedMessage",
     "unknown member"},
    {"UnknownMethod", R"({"jsonrpc":"2.0","id":1,"method":"openPodBayDoors"})", -32601, "unknownMethod",
     "'openPodBayDoors'"},
    {"NotImplemented", R"({"jsonrpc":"2.0","id":1,"method":"mediaPause"})", -32601, "notImplemented",
     "NotificationViewController does not implement 'mediaPause'"},
    {"WrongArgumentCount", R"({"jsonrpc":"2.0","id":1,"method":"didReceiveNotification:","params":[]})", -32602,
     "wrongArgumentCount", "takes 1 argument, got 0"},
    {"ArgumentsByName", R"({"jsonrpc":"2.0","id":1,"method":"didReceiveNotification:","params":{"n":1}})", -32602,
     "wrongArgumentKind", "given by position"},
    {"ArgumentOfTheWrongKind",
     R"({"jsonrpc":"2.0","id":1,"method":"didReceiveNotification:","params":[{"weeklyReportData":1}]})", -32602,
     "wrongArgumentKind", "params[0]: expected a HQNotification, got a KRDictionary"},
    {"BadDescription",
     R"({"jsonrpc":"2.0","id":1,"method":"didReceiveNotification:","params":[{"$object":"notification","request":{"content":7}}]})",
     -32602, "wrongArgumentKind", "params[0].request.content: expected an object or null"},
    {"TooDeep", nestedArgument(100), -32602, "wrongArgumentKind", "nest deeper than 64 levels"},
    {"TooLarge",
     R"({"jsonrpc":"2.0","id":1,"method":"didReceiveNotification:","params":[")" + std::string(2 << 20, 'x') + "\"]}",
     -32000, "messageTooLarge", "at most 1048576 bytes"},
};

class BadMessageTest : public ::testing::TestWithParam<BadMessage> {};

TEST_P(BadMessageTest, IsAnsweredWithAnErrorThatNamesTheProblemAndTheProgramGoesOnServing) {
  auto host = startProgram();
  ASSERT_TRUE(host);
  kr::ExtensionAnswer answer = host->sendLine(GetParam().line);
  ASSERT_TRUE(answer.answered) << answer.errorCode << ": " << answer.errorMessage;
  EXPECT_EQ(answer.jsonRpcCode, GetParam().jsonRpcCode);
  EXPECT_EQ(answer.errorCode, GetParam().problem);
  EXPECT_NE(answer.errorMessage.find(GetParam().message), std::string::npos) << answer.errorMessage;

  kr::ExtensionAnswer next = host->call("didReceiveNotification:", json::array({notificationWithReport()}));
  EXPECT_TRUE(next.succeeded()) << next.errorCode << ": " << next.errorMessage;
  EXPECT_TRUE(host->waitForEffect("layoutRequest"));
  EXPECT_EQ(host->close(), 0);
}

INSTANTIATE_TEST_SUITE_P(Channel, BadMessageTest, ::testing::ValuesIn(kBadMessages),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- bad command lines ----

struct ProgramRun {
  int status = -1;
  std::string standardError;
};

// Runs the program with `arguments` and no channel, and gives its status and standard error.
ProgramRun runProgram(const std::vector<std::string>& arguments) {
  std::string program = kr::ExtensionHost::programInStaging(KR_STAGING_DIR, "DwellixNotificationExtension").string();
  int errors[2];
  EXPECT_EQ(pipe(errors), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, errors[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, errors[0]);
  std::vector<std::string> words = arguments;
  words.insert(words.begin(), program);
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t process = 0;
  EXPECT_EQ(posix_spawn(&process, program.c_str(), &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  close(errors[1]);
  ProgramRun run;
  char buffer[4096];
  for (ssize_t count; (count = read(errors[0], buffer, sizeof buffer)) > 0;) run.standardError.append(buffer, count);
  close(errors[0]);
  int status = 0;
  waitpid(process, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

struct BadCommandLine {
  const char* name;
  std::vector<std::string> arguments;
  const char* reason;  // a part of what it says on standard error
};
void PrintTo(const BadCommandLine& value, std::ostream* out) { *out << value.name; }

const BadCommandLine kBadCommandLines[] = {
    {"ChannelDescriptorNotOpen", {"--channel-fd", "99"}, "--channel-fd 99: the descriptor is not open"},
    {"ChannelDescriptorNotANumber", {"--channel-fd", "three"}, "--channel-fd"},
};

class BadCommandLineTest : public ::testing::TestWithParam<BadCommandLine> {};

TEST_P(BadCommandLineTest, EndsTheProgramWithAFailureAndItsReason) {
  ProgramRun run = runProgram(GetParam().arguments);
  EXPECT_NE(run.status, 0);
  EXPECT_NE(run.standardError.find(GetParam().reason), std::string::npos) << run.standardError;
}

INSTANTIATE_TEST_SUITE_P(Program, BadCommandLineTest, ::testing::ValuesIn(kBadCommandLines),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the program file ----

std::string programFile() {
  return kr::ExtensionHost::programInStaging(KR_STAGING_DIR, "DwellixNotificationExtension").string();
}

TEST(DwellixNotificationExtensionProgramFile, CarriesItsWhatStringButExportsNoVersionSymbol) {
  std::string bytes = program_file::bytesOf(programFile());
  ASSERT_FALSE(bytes.empty());
  const std::string whatString("@(#)PROGRAM:DwellixNotificationExtension  PROJECT:Dwellix-15\n\0", 62);
  EXPECT_NE(bytes.find(whatString), std::string::npos);

  std::string symbols = program_file::dynamicSymbols(KR_NM, programFile());
  EXPECT_NE(symbols.find("KRClass_NotificationViewController"), std::string::npos) << symbols;
  EXPECT_NE(symbols.find("KRMetaclass_NotificationViewController"), std::string::npos) << symbols;
  EXPECT_EQ(symbols.find("Version"), std::string::npos) << symbols;
}

}  // namespace
