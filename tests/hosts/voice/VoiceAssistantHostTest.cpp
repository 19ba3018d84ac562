// The voice-assistant host: which bundles it takes and which it refuses, and a command
// performed end to end through the real TavrelShared bundle of the staging tree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Describe.h"
#include "hosts/voice/VoiceAssistantHost.h"
#include "runtime/Autorelease.h"
#include "runtime/ClassDefinition.h"
#include "runtime/RootMessages.h"
#include "voicecommands/YPRecordingServiceHelper.h"

namespace {

// Commands that break the completion rule.
void neverCompletes(KRObject*, kr::ServiceCompletion*, KRObject*) {}
void completesTwice(KRObject*, kr::ServiceCompletion* completion, KRObject*) {
  (*completion)(kr::emptyDictionary());
  (*completion)(kr::emptyDictionary());
}

}  // namespace

KR_UNTYPED_CLASS(NeverCompletingCommand, "NeverCompletingCommand", hidden, &HJSettingShowPassword::classObject,
                 kr::instanceMethod<&neverCompletes>(sel::performWithCompletion_serviceHelper_))
KR_UNTYPED_CLASS(TwiceCompletingCommand, "TwiceCompletingCommand", hidden, &HJSettingShowPassword::classObject,
                 kr::instanceMethod<&completesTwice>(sel::performWithCompletion_serviceHelper_))

namespace {

// The real plug-ins first, then the fixtures: one host for the whole test program, as bundles
// stay loaded for the life of a process.
const kr::voice::VoiceAssistantHost& host() {
  static const kr::voice::VoiceAssistantHost* const loaded = [] {
    auto* host = new kr::voice::VoiceAssistantHost;
    host->loadBundles(KR_VOICE_PLUGINS);
    host->loadBundles(KR_FIXTURE_PLUGINS);
    return host;
  }();
  return *loaded;
}

struct RefusalCase {
  const char* bundle;
  const char* reason;
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.bundle; }

const RefusalCase kRefusals[] = {
    {"NoPropertyList", "no property list Info.json"},
    {"NotJson", "property list is not valid JSON"},
    {"LacksExecutable", "property list lacks \"executable\""},
    {"MissingExecutable", "executable \"MissingExecutable\" is missing"},
    {"ExecutableOutsideFolder", "must name a file inside the bundle folder"},
    {"ExecutableInSubfolder", "must name a file inside the bundle folder"},
    {"NotLoadable", "cannot load executable \"NotLoadable\""},
    {"WrongKind", "is of kind \"extension\", not a plug-in"},
    {"NoCommands", "property list entry \"host\" lacks \"commands\""},
    {"PropertyListIsFifo", "property list Info.json: is a FIFO, not a regular file"},
    {"CommandsNotAMap", "\"host.commands\" must be an object that maps each name to a class name: the commands that "
                        "the bundle serves, each with its class"},
    {"UnknownHostEntry", "property list entry \"host\" has the key \"comand\", which the voice-assistant host does "
                         "not know"},
    {"BadCommandEntry", "property list entry \"host.commands.ShowPassword\" must be a class name"},
    {"UnknownCommand", "serves the unknown command \"ShowWeather\""},
    {"AlreadyServed", "serves \"ShowPassword\", which another bundle serves already"},
    {"PrincipalClassMissing", "does not define its principal class \"VoiceFixtureAbsent\""},
    {"CommandClassMissing", "does not define the class \"NoSuchAssistant\" for \"ShowPassword\""},
    {"NotAShowPasswordCommand", "for \"ShowPassword\": the class \"VoiceFixtureNotAShowPasswordCommand\" is not a "
                                "HJSettingShowPassword"},
};

TEST(VoiceAssistantHost, TakesTheGoodBundleAndGoesOnPastEveryBadOne) {
  ASSERT_EQ(host().servedCommands().size(), 1u);
  const kr::voice::ServedCommand& served = host().servedCommands()[0];
  EXPECT_EQ(served.command, "ShowPassword");
  EXPECT_STREQ(served.commandClass->name(), "ShowPasswordAssistant");
  EXPECT_TRUE(served.bundle->path().ends_with("/plugins/voice-assistant/TavrelShared.bundle")) << served.bundle->path();
  std::string refused;
  for (const auto& bundle : host().refusedBundles()) refused += bundle.reason + "\n";
  EXPECT_EQ(host().refusedBundles().size(), std::size(kRefusals)) << refused;
}

class RefusedBundleTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(RefusedBundleTest, IsNamedWithItsReason) {
  std::string folder = std::string("/") + GetParam().bundle + ".bundle";
  const kr::voice::RefusedBundle* found = nullptr;
  for (const auto& bundle : host().refusedBundles())
    if (bundle.path.ends_with(folder)) found = &bundle;
  ASSERT_NE(found, nullptr) << GetParam().bundle << " was not refused";
  EXPECT_TRUE(found->reason.starts_with(found->path + ": ")) << found->reason;
  EXPECT_NE(found->reason.find(GetParam().reason), std::string::npos) << found->reason;
}

INSTANTIATE_TEST_SUITE_P(FixtureBundles, RefusedBundleTest, testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.bundle); });

// ---- Performing -----------------------------------------------------------------------------

struct EndToEndCase {
  const char* name;
  kr::voice::ShowPasswordValues values;
  enum { Opens, Refuses, NoHelper } helper;
  const char* url;     // the URL the helper was asked to open, or null
  const char* reason;  // null: succeeded
};

void PrintTo(const EndToEndCase& c, std::ostream* out) { *out << c.name; }

const EndToEndCase kEndToEnd[] = {
    {"Opens", {"Mail", "Mail app", "com.quorvane.mail", false}, EndToEndCase::Opens,
     "passwords://list?sender=Vonna&query=Mail&bundleIdentifier=com.quorvane.mail&didAuthenticate=true", nullptr},
    {"HelperRefuses", {std::nullopt, "Bank", std::nullopt, true}, EndToEndCase::Refuses,
     "passwords://list?sender=Vonna&query=Bank", "Failed to open password list sensitive URL."},
    {"NoHelper", {}, EndToEndCase::NoHelper, nullptr, "Failed to open password list sensitive URL."},
};

class EndToEndTest : public testing::TestWithParam<EndToEndCase> {};

TEST_P(EndToEndTest, PerformsShowPasswordThroughTheStagedBundle) {
  const EndToEndCase& c = GetParam();
  kr::AutoreleaseScope scope;
  kr::Strong<YPRecordingServiceHelper> helper;
  if (c.helper != EndToEndCase::NoHelper) {
    helper = kr::create<YPRecordingServiceHelper>();
    helper->setRefusesToOpen(c.helper == EndToEndCase::Refuses);
  }
  kr::voice::CommandOutcome outcome = host().performShowPassword(c.values, helper);
  ASSERT_TRUE(outcome.performed) << outcome.error;
  EXPECT_EQ(outcome.completionCalls, 1);
  ASSERT_TRUE(outcome.command);
  EXPECT_EQ(kr::describe(outcome.command->objectForKey(KR_STR("class"))), "ShowPasswordAssistant");
  if (helper) {
    EXPECT_EQ(helper->requestedURLs(), std::vector<std::string>{c.url});
  }
  kr::Strong<KRDictionary> expected =
      c.reason ? KRDictionary::make({{KR_STR("class"), KR_STR("HJCommandFailed")}, {KR_STR("reason"), KRString::make(c.reason).get()}})
               : KRDictionary::make({{KR_STR("class"), KR_STR("HJCommandSucceeded")}});
  ASSERT_TRUE(outcome.result);
  EXPECT_TRUE(outcome.result->isEqualToDictionary(expected)) << kr::describe(outcome.result);
}

INSTANTIATE_TEST_SUITE_P(Helpers, EndToEndTest, testing::ValuesIn(kEndToEnd),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(VoiceAssistantHost, WithoutABundleForTheCommandSaysSo) {
  kr::AutoreleaseScope scope;
  kr::voice::VoiceAssistantHost empty;
  empty.loadBundles("/nonexistent/plugins/voice-assistant");
  EXPECT_TRUE(empty.refusedBundles().empty()) << "a missing folder holds no bundles";
  kr::voice::CommandOutcome outcome = empty.performShowPassword({}, nullptr);
  EXPECT_FALSE(outcome.performed);
  EXPECT_EQ(outcome.error, "no bundle serves the command \"ShowPassword\"");
}

TEST(VoiceAssistantHost, ReportsACommandThatBreaksTheCompletionRule) {
  kr::AutoreleaseScope scope;
  struct Case {
    KRClass* cls;
    const char* error;
  } cases[] = {
      {KR_CLASS_GETTER(NeverCompletingCommand)(), "NeverCompletingCommand returned without calling its completion"},
      {KR_CLASS_GETTER(TwiceCompletingCommand)(), "TwiceCompletingCommand called its completion 2 times"},
  };
  for (const Case& c : cases) {
    kr::Strong<KRObject> object = kr::send(c.cls, sel::alloc);
    kr::Strong<KRObject> command = kr::send(object, sel::init);
    kr::voice::CommandOutcome outcome = host().perform(command, nullptr);
    EXPECT_FALSE(outcome.performed);
    EXPECT_EQ(outcome.error, c.error);
  }
}

}  // namespace
