// The plug-in host that every host uses: the requirement on a principal class, the host's own
// checks, and making principal objects. The folders are the voice assistant's: its staged
// bundle and the fixture bundles beside its tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "hosts/plugins/PluginHost.h"
#include "runtime/Autorelease.h"
#include "runtime/ClassDefinition.h"
#include "runtime/RootMessages.h"
#include "voicecommands/HJSettingShowPassword.h"
#include "voicecommands/YPServiceCommand.h"

namespace {
KRObject* answerNull(KRObject*) { return nullptr; }
}  // namespace

KR_UNTYPED_CLASS(PlainCommand, "PluginHostTestPlainCommand", hidden, &HJSettingShowPassword::classObject)
KR_UNTYPED_CLASS(AdoptingObject, "PluginHostTestAdoptingObject", hidden, &KRObject::classObject,
                 kr::conformsTo(KR_PROTOCOL_GETTER(YPServiceCommand)))
KR_UNTYPED_CLASS(PlainObject, "PluginHostTestPlainObject", hidden, &KRObject::classObject)
KR_UNTYPED_CLASS(NullInit, "PluginHostTestNullInit", hidden, &KRObject::classObject,
                 kr::instanceMethod<&answerNull>(sel::init))

namespace {

struct RequirementCase {
  const char* name;
  KRClass* (*cls)();
  KRClass* (*baseClass)();  // null: no base class required
  KRProtocol* (*protocol)();  // null: no protocol required
  const char* unmet;  // empty: met
};

void PrintTo(const RequirementCase& c, std::ostream* out) { *out << c.name; }

class RequirementTest : public testing::TestWithParam<RequirementCase> {};

TEST_P(RequirementTest, SaysWhatTheClassLacks) {
  const RequirementCase& c = GetParam();
  kr::hosts::ClassRequirement requirement{c.baseClass ? c.baseClass() : nullptr, c.protocol ? c.protocol() : nullptr};
  kr::Result<void> met = kr::hosts::checkRequirement(c.cls(), requirement);
  EXPECT_EQ(met ? std::string() : met.error().message(), c.unmet);
}

INSTANTIATE_TEST_SUITE_P(
    Classes, RequirementTest,
    testing::Values(
        RequirementCase{"NothingRequired", KR_CLASS_GETTER(AdoptingObject), nullptr, nullptr, ""},
        RequirementCase{"BaseClassMet", KR_CLASS_GETTER(PlainCommand), &HJSettingShowPassword::classObject, nullptr, ""},
        RequirementCase{"TheBaseClassItself", &HJSettingShowPassword::classObject,
                        &HJSettingShowPassword::classObject, nullptr, ""},
        RequirementCase{"BaseClassUnmet", KR_CLASS_GETTER(AdoptingObject), &HJSettingShowPassword::classObject, nullptr,
                        "the class \"PluginHostTestAdoptingObject\" is not a HJSettingShowPassword"},
        RequirementCase{"ProtocolMet", KR_CLASS_GETTER(AdoptingObject), nullptr, KR_PROTOCOL_GETTER(YPServiceCommand),
                        ""},
        RequirementCase{"ProtocolUnmet", KR_CLASS_GETTER(PlainObject), nullptr, KR_PROTOCOL_GETTER(YPServiceCommand),
                        "the class \"PluginHostTestPlainObject\" does not adopt YPServiceCommand"},
        RequirementCase{"ProtocolInheritedFromTheBase", KR_CLASS_GETTER(PlainCommand), nullptr,
                        KR_PROTOCOL_GETTER(YPServiceCommand), ""},
        RequirementCase{"BothRequiredBaseUnmet", KR_CLASS_GETTER(AdoptingObject),
                        &HJSettingShowPassword::classObject, KR_PROTOCOL_GETTER(YPServiceCommand),
                        "the class \"PluginHostTestAdoptingObject\" is not a HJSettingShowPassword"}),
    [](const auto& info) { return std::string(info.param.name); });

const kr::hosts::RefusedBundle* refusal(const kr::hosts::PluginHost& host, const std::string& bundle) {
  for (const auto& refused : host.refusedBundles())
    if (refused.path.ends_with("/" + bundle + ".bundle")) return &refused;
  return nullptr;
}

TEST(PluginHost, RefusesAPrincipalClassThatDoesNotServeTheHostAndTakesTheOthers) {
  kr::AutoreleaseScope scope;
  kr::hosts::PluginHost host({nullptr, KR_PROTOCOL_OBJECT(YPServiceCommand)});
  host.loadBundles(KR_VOICE_PLUGINS);
  host.loadBundles(KR_FIXTURE_PLUGINS);
  std::vector<std::string> taken;
  for (const auto& plugin : host.loadedPlugins()) taken.push_back(plugin.principalClass->name());
  EXPECT_EQ(taken, (std::vector<std::string>{"ShowPasswordAssistant", "VoiceFixtureAlreadyServed"}));
  const kr::hosts::RefusedBundle* refused = refusal(host, "NotAShowPasswordCommand");
  ASSERT_NE(refused, nullptr);
  EXPECT_EQ(refused->reason, refused->path +
                                 ": its principal class does not serve this host: the class "
                                 "\"VoiceFixtureNotAShowPasswordCommand\" does not adopt YPServiceCommand");
  // A host without checks of its own takes a bundle whatever its "host" entries say.
  EXPECT_EQ(refusal(host, "UnknownCommand")->reason.find("unknown command"), std::string::npos);
}

TEST(PluginHost, RunsTheHostsChecksInOrderAndReportsTheirReasons) {
  kr::AutoreleaseScope scope;
  std::vector<std::string> checked;
  kr::hosts::PluginHost host(
      {}, {.entries =
               [&](const nlohmann::json& entries) -> kr::Result<void> {
                 checked.push_back("entries");
                 if (!entries.contains("commands")) return kr::Failure{"", "no commands"};
                 return {};
               },
           .loaded = [&](KRBundle*, KRClass* principal) -> kr::Result<void> {
             checked.push_back(std::string("loaded ") + principal->name());
             return kr::Failure{"", "taken by nobody"};
           }});
  host.loadBundles(KR_VOICE_PLUGINS);
  EXPECT_EQ(checked, (std::vector<std::string>{"entries", "loaded ShowPasswordAssistant"}));
  EXPECT_TRUE(host.loadedPlugins().empty());
  ASSERT_EQ(host.refusedBundles().size(), 1u);
  EXPECT_TRUE(host.refusedBundles()[0].reason.ends_with("TavrelShared.bundle: taken by nobody"))
      << host.refusedBundles()[0].reason;
}

TEST(PluginHost, AMissingFolderHoldsNoBundles) {
  kr::hosts::PluginHost host({});
  host.loadBundles("/nonexistent/plugins/card-services");
  EXPECT_TRUE(host.loadedPlugins().empty());
  EXPECT_TRUE(host.refusedBundles().empty());
}

// A plug-ins folder of its own, made for one test and removed after it.
class PluginsFolder : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = testing::TempDir();
    if (pattern.ends_with('/')) pattern.pop_back();
    pattern += "/plugins-folder-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string folder_;
};

std::vector<std::string> reasons(const kr::hosts::PluginHost& host) {
  std::vector<std::string> all;
  for (const auto& refused : host.refusedBundles()) all.push_back(refused.reason);
  return all;
}

TEST_F(PluginsFolder, OpensEveryEntryNamedAsABundleInNameOrderAndPassesOverTheRest) {
  for (const char* name : {"b.bundle", ".bundle", "Notes.bundle.txt"})
    std::ofstream(folder_ + "/" + name) << "not a bundle\n";
  std::filesystem::create_directory(folder_ + "/a.bundle");
  std::filesystem::create_directory(folder_ + "/..bundle");
  // The paths are the folder and the name, however the folder ends.
  for (const std::string& given : {folder_, folder_ + "/"}) {
    kr::hosts::PluginHost host({});
    host.loadBundles(given);
    EXPECT_TRUE(host.loadedPlugins().empty());
    EXPECT_EQ(reasons(host), (std::vector<std::string>{folder_ + "/..bundle: no property list Info.json",
                                                       folder_ + "/a.bundle: no property list Info.json",
                                                       folder_ + "/b.bundle: is not a folder"}))
        << given;
    ASSERT_EQ(host.refusedBundles().size(), 3u);
    EXPECT_EQ(host.refusedBundles()[1].path, folder_ + "/a.bundle");
  }
}

TEST_F(PluginsFolder, AFolderThatCannotBeListedIsRefusedWithTheSystemsReason) {
  std::string file = folder_ + "/plain";
  std::ofstream(file) << "not a folder\n";
  kr::hosts::PluginHost host({});
  host.loadBundles(file);
  ASSERT_EQ(host.refusedBundles().size(), 1u);
  EXPECT_EQ(host.refusedBundles()[0].path, file);
  EXPECT_EQ(host.refusedBundles()[0].reason, file + ": cannot list the plug-ins folder: Not a directory");
}

TEST(PluginHost, MakesPrincipalObjectsOrSaysWhyNot) {
  kr::AutoreleaseScope scope;
  kr::Result<kr::Strong<KRObject>> made = kr::hosts::makePrincipalObject(KR_CLASS_GETTER(AdoptingObject)());
  ASSERT_TRUE(made);
  EXPECT_EQ((*made)->isa(), KR_CLASS_GETTER(AdoptingObject)());
  made = kr::hosts::makePrincipalObject(KR_CLASS_GETTER(NullInit)());
  ASSERT_FALSE(made);
  EXPECT_EQ(made.error().message(), "the principal class PluginHostTestNullInit answered init with null");
  EXPECT_EQ(kr::hosts::makePrincipalObject(nullptr).error().message(), "there is no principal class");
}

}  // namespace
