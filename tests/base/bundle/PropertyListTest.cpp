// The property-list rules: the table of faults, their agreement with the schema in the tree,
// every shipped Info.json, the conversion into objects and the list embedded in a program.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "base/EmbeddedPropertyList.h"
#include "base/HostEntries.h"
#include "base/KRArray.h"
#include "base/KRDictionary.h"
#include "base/KRNumber.h"
#include "base/KRString.h"
#include "base/PropertyList.h"
#include "runtime/Autorelease.h"
#include "runtime/RootMessages.h"

namespace {

using Json = nlohmann::json;

std::string readFile(const std::string& path) {
  std::ifstream stream(path, std::ios::binary);
  std::ostringstream text;
  text << stream.rdbuf();
  return text.str();
}

struct ListCase {
  const char* name;
  const char* json;
  const char* expectedKind;  // what the caller asks for; "" takes the list's own
  const char* reason;        // empty when the list is accepted
};

std::ostream& operator<<(std::ostream& out, const ListCase& list) { return out << list.name; }

class PropertyListRule : public testing::TestWithParam<ListCase> {};

TEST_P(PropertyListRule, AcceptsOrRefusesWithTheReason) {
  Json list = Json::parse(GetParam().json);
  kr::Result<void> accepted = kr::validatePropertyList(list, GetParam().expectedKind);
  if (std::string(GetParam().reason).empty()) {
    EXPECT_TRUE(accepted) << accepted.error().message();
  } else {
    ASSERT_FALSE(accepted);
    EXPECT_EQ(accepted.error().message(), GetParam().reason);
  }
}

#define PLUGIN_KEYS R"("identifier": "com.example.A", "name": "A", "kind": "plugin", "executable": "A")"

INSTANTIATE_TEST_SUITE_P(
    Lists, PropertyListRule,
    testing::Values(
        ListCase{"Plugin", "{" PLUGIN_KEYS R"(, "principalClass": "APrincipal"})", "", ""},
        ListCase{"PluginAsExpected", "{" PLUGIN_KEYS R"(, "principalClass": "APrincipal"})", "plugin", ""},
        ListCase{"AccessibilityWithoutPrincipalClass",
                 R"({"identifier": "a.b", "name": "A", "kind": "accessibility", "executable": "A",
                     "host": {"glueClass": "QYAGlue"}})",
                 "accessibility", ""},
        ListCase{"ServiceWithoutExecutable",
                 R"({"identifier": "com.example.d", "name": "d", "kind": "service", "minimumSystemVersion": "12.1",
                     "deviceFamilies": [1, 2, 4], "supportedPlatforms": ["device"], "allowsMixedLocalizations": true,
                     "formatVersion": "6.0", "version": "1.0", "buildVersion": "1", "displayName": "d",
                     "developmentRegion": "en"})",
                 "service", ""},
        ListCase{"NotAnObject", R"(["plugin"])", "", "property list is not a JSON object"},
        ListCase{"UnknownKey", "{" PLUGIN_KEYS R"(, "PrincipalClass": "APrincipal"})", "",
                 "property list has the unknown key \"PrincipalClass\""},
        ListCase{"NullInHostEntries", "{" PLUGIN_KEYS R"(, "principalClass": "P", "host": {"commands": [1, null]}})",
                 "", "property list holds null at \"host.commands[1]\""},
        ListCase{"LacksKind", R"({"identifier": "a", "name": "A", "executable": "A"})", "",
                 "property list lacks \"kind\""},
        ListCase{"KindNotAString", R"({"identifier": "a", "name": "A", "kind": 1})", "",
                 "property list entry \"kind\" must be a string"},
        ListCase{"UnknownKind", R"({"identifier": "a", "name": "A", "kind": "widget"})", "",
                 "property list entry \"kind\" \"widget\" is not one of \"plugin\", \"extension\", "
                 "\"accessibility\", \"service\""},
        ListCase{"OtherKindThanExpected", "{" PLUGIN_KEYS R"(, "principalClass": "P"})", "extension",
                 "property list is of kind \"plugin\", not \"extension\""},
        ListCase{"LacksIdentifier", R"({"name": "A", "kind": "service"})", "", "property list lacks \"identifier\""},
        ListCase{"LacksName", R"({"identifier": "a", "kind": "service"})", "", "property list lacks \"name\""},
        ListCase{"PluginLacksExecutable", R"({"identifier": "a", "name": "A", "kind": "plugin", "principalClass": "P"})",
                 "", "property list lacks \"executable\""},
        ListCase{"PluginLacksPrincipalClass", "{" PLUGIN_KEYS "}", "", "property list lacks \"principalClass\""},
        ListCase{"ExtensionLacksPrincipalClass",
                 R"({"identifier": "a", "name": "A", "kind": "extension", "executable": "A"})", "",
                 "property list lacks \"principalClass\""},
        ListCase{"ExecutableNotAString", R"({"identifier": "a", "name": "A", "kind": "accessibility", "executable": 7})",
                 "", "property list entry \"executable\" must be a string"},
        ListCase{"ExecutableInParentFolder",
                 R"({"identifier": "a", "name": "A", "kind": "accessibility", "executable": "../A"})", "",
                 "executable entry \"../A\" must name a file inside the bundle folder"},
        ListCase{"ExecutableWithNul",
                 R"({"identifier": "a", "name": "A", "kind": "accessibility", "executable": "A\u0000B"})", "",
                 "executable entry \"A\\u0000B\" must name a file inside the bundle folder"},
        ListCase{"IdentifierWithEmptyPart", R"({"identifier": "com..a", "name": "A", "kind": "service"})", "",
                 "property list entry \"identifier\" \"com..a\" must be dot-separated letters, digits, '_' and '-'"},
        ListCase{"NameEmpty", R"({"identifier": "a", "name": "", "kind": "service"})", "",
                 "property list entry \"name\" \"\" must not be empty"},
        ListCase{"NameNotAString", R"({"identifier": "a", "name": ["A"], "kind": "service"})", "",
                 "property list entry \"name\" must be a string"},
        ListCase{"PrincipalClassNotAName", "{" PLUGIN_KEYS R"(, "principalClass": "Show Password"})", "",
                 "property list entry \"principalClass\" \"Show Password\" is not a class name"},
        ListCase{"MinimumSystemVersionNotAVersion",
                 R"({"identifier": "a", "name": "A", "kind": "service", "minimumSystemVersion": "12.x"})", "",
                 "property list entry \"minimumSystemVersion\" \"12.x\" is not a version such as \"12.1\""},
        ListCase{"DevelopmentRegionLeavingTheResources",
                 R"({"identifier": "a", "name": "A", "kind": "service", "developmentRegion": "../en"})", "",
                 "property list entry \"developmentRegion\" \"../en\" is not a language code (letters, digits, '_' "
                 "and '-')"},
        ListCase{"MixedLocalizationsNotABoolean",
                 R"({"identifier": "a", "name": "A", "kind": "service", "allowsMixedLocalizations": "yes"})", "",
                 "property list entry \"allowsMixedLocalizations\" must be true or false"},
        ListCase{"DeviceFamilyZero", R"({"identifier": "a", "name": "A", "kind": "service", "deviceFamilies": [1, 0]})",
                 "", "property list entry \"deviceFamilies\" must be a list of positive integers"},
        ListCase{"DeviceFamilyText", R"({"identifier": "a", "name": "A", "kind": "service", "deviceFamilies": ["1"]})",
                 "", "property list entry \"deviceFamilies\" must be a list of positive integers"},
        ListCase{"PlatformEmpty", R"({"identifier": "a", "name": "A", "kind": "service", "supportedPlatforms": [""]})",
                 "", "property list entry \"supportedPlatforms\" must be a list of names"},
        ListCase{"HostNotAnObject", R"({"identifier": "a", "name": "A", "kind": "service", "host": ["voice"]})", "",
                 "property list entry \"host\" must be an object"}),
    [](const testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

TEST(PropertyList, NestedTooDeepIsRefusedNotRecursedInto) {
  std::string nested(1000, '[');
  nested += std::string(1000, ']');
  Json list = Json::parse(R"({"identifier": "a", "name": "A", "kind": "service"})");
  list["host"] = Json::object({{"deep", Json::parse(nested)}});
  kr::Result<void> valid = kr::validatePropertyList(list, "");
  ASSERT_FALSE(valid);
  std::string error = valid.error().message();
  EXPECT_EQ(error.rfind("property list is nested more than 256 levels deep at \"host.deep", 0), 0u) << error;
  EXPECT_EQ(kr::propertyListObject(list), nullptr);
}

// The schema in the tree is what readers and editors see; it must say what the C++ rules do.
class PropertyListSchema : public testing::Test {
 protected:
  void SetUp() override { schema = Json::parse(readFile(KR_PROPERTY_LIST_SCHEMA)); }

  // The keys that the schema requires of a list of `kind`: its own "required" and those of
  // each "if kind is one of ... then required" clause that covers the kind.
  std::set<std::string> requiredFor(const std::string& kind) const {
    std::set<std::string> keys(schema.at("required").begin(), schema.at("required").end());
    for (const Json& clause : schema.at("allOf")) {
      const Json& kinds = clause.at("if").at("properties").at("kind").at("enum");
      if (std::find(kinds.begin(), kinds.end(), kind) != kinds.end())
        for (const Json& key : clause.at("then").at("required")) keys.insert(key.get<std::string>());
    }
    return keys;
  }

  Json schema;
};

TEST_F(PropertyListSchema, RequiresTheKeysThatTheRulesRequireForEachKind) {
  std::set<std::string> schemaKinds(schema.at("properties").at("kind").at("enum").begin(),
                                    schema.at("properties").at("kind").at("enum").end());
  std::set<std::string> kinds(std::begin(kr::kPropertyListKinds), std::end(kr::kPropertyListKinds));
  EXPECT_EQ(schemaKinds, kinds);
  for (std::string_view kind : kr::kPropertyListKinds) {
    auto required = kr::requiredPropertyListKeys(kind);
    EXPECT_EQ(requiredFor(std::string(kind)), std::set<std::string>(required.begin(), required.end())) << kind;
  }
}

TEST_F(PropertyListSchema, KnowsTheKeysThatTheRulesKnow) {
  std::set<std::string> schemaKeys;
  for (const auto& [key, rule] : schema.at("properties").items()) schemaKeys.insert(key);
  auto known = kr::knownPropertyListKeys();
  EXPECT_EQ(schemaKeys, std::set<std::string>(known.begin(), known.end()));
  EXPECT_EQ(schema.at("additionalProperties"), false);
}

TEST_F(PropertyListSchema, PatternsAcceptWhatTheRulesAccept) {
  const std::pair<const char*, std::vector<std::string>> samples[] = {
      {"identifier", {"com.example.A", "a", "a_b-c.D9", "com..a", ".a", "a.", "a b", "a/b", ""}},
      {"executable", {"A", ".hidden", "...", "a b", ".", "..", "a/b", "/a", "", std::string("a\0b", 3)}},
      {"principalClass", {"A1", "_x", "Show_Password", "1A", "A-B", "A.B", ""}},
      {"minimumSystemVersion", {"1", "12.1", "300.3.74", "1.", ".1", "1..2", "a", ""}},
      {"version", {"1.0", "1.0a"}},
      {"buildVersion", {"1", "-1"}},
      {"formatVersion", {"6.0", "v6"}},
      {"developmentRegion", {"en", "pt-BR", "zh_Hans", "../en", "en.x", "en/x", ""}},
  };
  for (const auto& [key, values] : samples) {
    std::regex pattern(schema.at("properties").at(key).at("pattern").get<std::string>(), std::regex::ECMAScript);
    for (const std::string& value : values) {
      Json list = Json::parse(R"({"identifier": "com.example.a", "name": "a", "kind": "accessibility", "executable": "a"})");
      list[key] = value;
      kr::Result<void> valid = kr::validatePropertyList(list, "");
      EXPECT_EQ(valid.has_value(), std::regex_search(value, pattern))
          << key << " = \"" << value << "\": " << (valid ? "" : valid.error().message());
    }
  }
}

// The host whose entries a shipped list of `folder` ("plugins", ...) in `deliverable` holds: the
// accessibility loader, the extension runtime, or the plug-in host its build names (HOST <name>).
const kr::HostEntrySchema* hostSchemaOf(const std::filesystem::path& deliverable, std::string_view folder) {
  std::string host;
  if (folder == "accessibility") host = "accessibility";
  if (folder == "extensions") host = "extension";
  if (folder == "plugins") {
    std::smatch match;
    std::string build = readFile((deliverable / "CMakeLists.txt").string());
    if (std::regex_search(build, match, std::regex("HOST ([A-Za-z0-9_-]+)"))) host = match[1];
  }
  for (const kr::HostEntrySchema* schema : kr::platformHostEntrySchemas())
    if (schema->host == host) return schema;
  return nullptr;
}

// Every property list that the tree ships meets the rules, for the kind its folder implies.
TEST(ShippedPropertyLists, MeetTheRules) {
  namespace fs = std::filesystem;
  const std::pair<const char*, const char*> folders[] = {
      {"plugins", "plugin"}, {"extensions", "extension"}, {"accessibility", "accessibility"}, {"daemon", "service"}};
  for (const auto& [folder, kind] : folders) {
    fs::path root = fs::path(KR_SOURCE_DIR) / folder;
    ASSERT_TRUE(fs::is_directory(root)) << root << " is gone: if it moved, check the lists at its new place";
    int checked = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
      if (entry.path().filename() != "Info.json") continue;
      ++checked;
      kr::Result<Json> list = kr::parsePropertyListText(readFile(entry.path()));
      ASSERT_TRUE(list) << entry.path() << ": " << list.error().message();
      kr::Result<void> valid = kr::validatePropertyList(*list, kind);
      EXPECT_TRUE(valid) << entry.path() << ": " << valid.error().message();
      // And the entries of the host that loads it, where the platform states that host's rules.
      if (const kr::HostEntrySchema* schema = hostSchemaOf(entry.path().parent_path(), folder)) {
        kr::Result<void> entries = kr::validateHostEntries(list->value("host", Json::object()), *schema);
        EXPECT_TRUE(entries) << entry.path() << ": " << entries.error().message();
      }
    }
    EXPECT_GT(checked, 0) << root << " ships no Info.json: if the lists moved, check them at their new place";
  }
}

struct HostEntryCase {
  const char* name;
  const kr::HostEntrySchema* schema;
  const char* entries;
  const char* reason;  // empty when the entries are accepted
};

std::ostream& operator<<(std::ostream& out, const HostEntryCase& entries) { return out << entries.name; }

class HostEntryRules : public testing::TestWithParam<HostEntryCase> {};

TEST_P(HostEntryRules, AcceptOrRefuseWithTheReason) {
  kr::Result<void> valid = kr::validateHostEntries(Json::parse(GetParam().entries), *GetParam().schema);
  if (std::string(GetParam().reason).empty()) {
    EXPECT_TRUE(valid) << valid.error().message();
  } else {
    ASSERT_FALSE(valid);
    EXPECT_EQ(valid.error().message(), GetParam().reason);
  }
}

const kr::HostEntrySchema* const kExtension = &kr::kExtensionHostEntries;
const kr::HostEntrySchema* const kAccessibility = &kr::kAccessibilityHostEntries;
const kr::HostEntrySchema* const kVoice = &kr::kVoiceAssistantHostEntries;

INSTANTIATE_TEST_SUITE_P(
    Hosts, HostEntryRules,
    testing::Values(
        HostEntryCase{"ExtensionPoint", kExtension, R"({"extensionPoint": "notification-content"})", ""},
        HostEntryCase{"NoExtensionPoint", kExtension, R"({})", ""},
        HostEntryCase{"ExtensionPointNumber", kExtension, R"({"extensionPoint": 5})",
                      "property list entry \"host.extensionPoint\" must be a name that is not empty: the extension "
                      "point that the program serves"},
        HostEntryCase{"ExtensionPointEmpty", kExtension, R"({"extensionPoint": ""})",
                      "property list entry \"host.extensionPoint\" must be a name that is not empty: the extension "
                      "point that the program serves"},
        HostEntryCase{"ExtensionUnknownKey", kExtension, R"({"extensionPiont": "x"})",
                      "property list entry \"host\" has the key \"extensionPiont\", which the extension host does "
                      "not know"},
        HostEntryCase{"HostNotAnObject", kExtension, R"(["extensionPoint"])",
                      "property list entry \"host\" must be an object"},
        HostEntryCase{"Glue", kAccessibility, R"({"glueClass": "QYGlue", "targetModule": "Capturio"})", ""},
        HostEntryCase{"GlueMissing", kAccessibility, R"({"targetModule": "Capturio"})",
                      "property list entry \"host\" lacks \"glueClass\", the class that starts the bundle"},
        HostEntryCase{"GlueList", kAccessibility, R"({"glueClass": ["QYGlue"], "targetModule": "Capturio"})",
                      "property list entry \"host.glueClass\" must be a class name: the class that starts the bundle"},
        HostEntryCase{"ModuleWithSlash", kAccessibility, R"({"glueClass": "QYGlue", "targetModule": "../lib"})",
                      "property list entry \"host.targetModule\" must be a module name (letters, digits, '_' and "
                      "'-'): the module that holds the class the bundle serves"},
        HostEntryCase{"Commands", kVoice, R"({"commands": {"ShowPassword": "ShowPasswordAssistant"}})", ""},
        HostEntryCase{"CommandsEmpty", kVoice, R"({"commands": {}})",
                      "property list entry \"host.commands\" must be an object that maps each name to a class name: "
                      "the commands that the bundle serves, each with its class"},
        HostEntryCase{"CommandClassNumber", kVoice, R"({"commands": {"ShowPassword": 7}})",
                      "property list entry \"host.commands.ShowPassword\" must be a class name"},
        HostEntryCase{"CommandNameEmpty", kVoice, R"({"commands": {"": "A"}})",
                      "property list entry \"host.commands\" holds an empty name"}),
    [](const testing::TestParamInfo<HostEntryCase>& info) { return std::string(info.param.name); });

// Each host's schema file beside the list's says what its C++ rules say.
TEST(HostEntrySchemaFiles, NameTheKeysAndRequirementsOfTheRules) {
  for (const kr::HostEntrySchema* rules : kr::platformHostEntrySchemas()) {
    std::string file = std::string(KR_HOST_ENTRY_SCHEMAS) + "/" + std::string(rules->host) + ".schema.json";
    Json schema = Json::parse(readFile(file));
    std::set<std::string> keys, required;
    for (const kr::HostEntryRule& rule : rules->rules) {
      keys.insert(std::string(rule.key));
      if (rule.required) required.insert(std::string(rule.key));
    }
    std::set<std::string> schemaKeys;
    for (const auto& [key, value] : schema.at("properties").items()) schemaKeys.insert(key);
    EXPECT_EQ(schemaKeys, keys) << file;
    EXPECT_EQ(std::set<std::string>(schema.at("required").begin(), schema.at("required").end()), required) << file;
    EXPECT_EQ(schema.at("additionalProperties"), false) << file;
  }
}

TEST(PropertyList, ParsesIntoObjects) {
  kr::AutoreleaseScope scope;
  kr::Result<kr::Strong<KRDictionary>> parsed = kr::parsePropertyList(
      R"({"identifier": "a", "name": "A", "kind": "service", "allowsMixedLocalizations": true,
          "deviceFamilies": [1, 2], "host": {"weight": 1.5, "big": 18446744073709551615, "low": -3}})");
  ASSERT_TRUE(parsed) << parsed.error().message();
  KRDictionary* list = parsed->get();
  EXPECT_EQ(kr::objectCast<KRString>(list->objectForKey(KR_STR("name")))->text(), "A");
  EXPECT_EQ(list->objectForKey(KR_STR("allowsMixedLocalizations")), kr::trueNumber());
  auto* families = kr::objectCast<KRArray>(list->objectForKey(KR_STR("deviceFamilies")));
  ASSERT_NE(families, nullptr);
  ASSERT_EQ(families->count(), 2u);
  EXPECT_EQ(kr::objectCast<KRNumber>(families->objectAtIndex(1))->longLongValue(), 2);
  auto* host = kr::objectCast<KRDictionary>(list->objectForKey(KR_STR("host")));
  ASSERT_NE(host, nullptr);
  auto number = [&](const char* key) { return kr::objectCast<KRNumber>(host->objectForKey(KRString::make(key).get())); };
  EXPECT_EQ(number("weight")->kind(), KRNumber::Kind::Double);
  EXPECT_EQ(number("weight")->doubleValue(), 1.5);
  EXPECT_EQ(number("big")->kind(), KRNumber::Kind::Unsigned);
  EXPECT_EQ(number("big")->unsignedLongLongValue(), UINT64_MAX);
  EXPECT_EQ(number("low")->longLongValue(), -3);
}

TEST(PropertyList, RefusesTextThatIsNotAValidList) {
  const std::pair<const char*, const char*> cases[] = {
      {R"({"identifier": )", "property list is not valid JSON: "},
      {R"({"identifier": "a", "name": "A", "kind": "service", "host": {"weight": 1e400}})",
       "property list is not valid JSON: number overflow parsing '1e400'"},
      {R"({"identifier": "a", "name": "A", "kind": "service", "host": {"weight": -1e400}})",
       "property list is not valid JSON: number overflow parsing '-1e400'"},
      {R"({"identifier": "a", "kind": "service"})", "property list lacks \"name\""},
  };
  for (const auto& [text, reason] : cases) {
    kr::Result<kr::Strong<KRDictionary>> list = kr::parsePropertyList(text);
    ASSERT_FALSE(list) << text;
    EXPECT_EQ(list.error().message().rfind(reason, 0), 0u) << list.error().message();
  }
}

struct EmbeddedCase {
  const char* name;
  std::string file;
  const char* reason;  // empty when the list is found
};

std::ostream& operator<<(std::ostream& out, const EmbeddedCase& embedded) { return out << embedded.name; }

class EmbeddedPropertyList : public testing::TestWithParam<EmbeddedCase> {};

TEST_P(EmbeddedPropertyList, IsReadFromTheProgramFile) {
  kr::Result<std::string> text = kr::readEmbeddedPropertyList(GetParam().file);
  if (std::string(GetParam().reason).empty()) {
    ASSERT_TRUE(text) << text.error().message();
    EXPECT_EQ(*text, readFile(KR_BUNDLE_DAEMON_INFO));
  } else {
    ASSERT_FALSE(text);
    EXPECT_EQ(text.error().message(), GetParam().file + ": " + GetParam().reason);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, EmbeddedPropertyList,
    testing::Values(EmbeddedCase{"DaemonProgram", KR_BUNDLE_DAEMON_FIXTURE, ""},
                    EmbeddedCase{"BundleLibrary",
                                 KR_BUNDLE_FIXTURES "/BundleFixtureGood.bundle/BundleFixtureGood",
                                 "holds no embedded property list"},
                    EmbeddedCase{"TextFile", KR_BUNDLE_FIXTURES "/Unloadable.bundle/Unloadable",
                                 "is not a 64-bit little-endian ELF file"},
                    EmbeddedCase{"NoFile", KR_BUNDLE_FIXTURES "/NoSuchProgram", "does not exist"},
                    EmbeddedCase{"Folder", KR_BUNDLE_FIXTURES, "is a folder, not a regular file"},
                    EmbeddedCase{"Fifo", KR_BUNDLE_FIXTURES "/PropertyListIsFifo.bundle/Info.json",
                                 "is a FIFO, not a regular file"}),
    [](const testing::TestParamInfo<EmbeddedCase>& info) { return std::string(info.param.name); });

}  // namespace
