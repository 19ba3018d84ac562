// What is shipped with horoland: its embedded property list, its service unit, its rights
// manifest, and the installed layout.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <ostream>
#include <string>

#include "base/PropertyList.h"
#include "support/Subprocess.h"

namespace {

namespace fs = std::filesystem;
using horoland_test::runCommand;
using nlohmann::json;

std::string readFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

fs::path scratchFolder(const std::string& name) {
  fs::path folder = fs::path(KR_TEST_SCRATCH) / (name + "." + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

// The property list as a plain tool reads it out of the file.
json dumpedPropertyList(const fs::path& program) {
  fs::path out = scratchFolder("dump") / "list.json";
  auto result = runCommand({KR_OBJCOPY, "--dump-section", "kr_property_list=" + out.string(), program.string(),
                            (out.parent_path() / "copy").string()});
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  return json::parse(readFile(out), nullptr, false);
}

// Every entry of the unit's [Service] and [Unit] sections, by key.
std::map<std::string, std::string> unitEntries(const fs::path& unit) {
  std::map<std::string, std::string> entries;
  std::istringstream text(readFile(unit));
  std::string line;
  while (std::getline(text, line)) {
    std::size_t equals = line.find('=');
    if (line.empty() || line[0] == '#' || line[0] == '[' || equals == std::string::npos) continue;
    entries[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return entries;
}

struct Field {
  const char* key;
  const char* value;  // JSON
};
void PrintTo(const Field& f, std::ostream* out) { *out << f.key; }

class HorolandPropertyList : public ::testing::TestWithParam<Field> {
 protected:
  static void SetUpTestSuite() { list = new json(dumpedPropertyList(KR_STAGED_HOROLAND)); }
  static void TearDownTestSuite() { delete list; }
  static json* list;
};
json* HorolandPropertyList::list = nullptr;

TEST_P(HorolandPropertyList, CarriesTheFieldInItsProgramFile) {
  ASSERT_TRUE(list->is_object()) << "no property list in the program file";
  ASSERT_TRUE(list->contains(GetParam().key)) << GetParam().key;
  EXPECT_EQ((*list)[GetParam().key], json::parse(GetParam().value));
}

INSTANTIATE_TEST_SUITE_P(
    Fields, HorolandPropertyList,
    ::testing::Values(Field{"identifier", R"("com.quorvane.horoland")"}, Field{"name", R"("horoland")"},
                      Field{"displayName", R"("horoland")"}, Field{"version", R"("1.0")"},
                      Field{"buildVersion", R"("1")"}, Field{"developmentRegion", R"("en")"},
                      Field{"allowsMixedLocalizations", "true"}, Field{"formatVersion", R"("6.0")"},
                      Field{"supportedPlatforms", R"(["device"])"}, Field{"minimumSystemVersion", R"("12.1")"},
                      Field{"deviceFamilies", "[1, 2, 4]"}, Field{"kind", R"("service")"}),
    [](const auto& info) { return std::string(info.param.key); });

TEST(HorolandPropertyListRules, MeetsThePropertyListRulesAndKrInfoReadsTheSameList) {
  json list = dumpedPropertyList(KR_STAGED_HOROLAND);
  kr::Result<void> valid = kr::validatePropertyList(list, "service");
  EXPECT_TRUE(valid) << valid.error().message();
  auto shown = runCommand({KR_INFO_TOOL, KR_STAGED_HOROLAND});
  ASSERT_EQ(shown.exitStatus, 0) << shown.err;
  EXPECT_EQ(json::parse(shown.out, nullptr, false), list);
}

struct KrInfoCase {
  const char* name;
  std::vector<std::string> arguments;
  int exitStatus;
  const char* output;  // expected on standard output (status 0) or within standard error
};
// Names the case in test output.
void PrintTo(const KrInfoCase& c, std::ostream* out) { *out << c.name; }

class KrInfo : public ::testing::TestWithParam<KrInfoCase> {};

TEST_P(KrInfo, AnswersWithTheValueOrSaysWhyNot) {
  std::vector<std::string> command{KR_INFO_TOOL};
  command.insert(command.end(), GetParam().arguments.begin(), GetParam().arguments.end());
  auto result = runCommand(command);
  EXPECT_EQ(result.exitStatus, GetParam().exitStatus) << result.err;
  if (GetParam().exitStatus == 0)
    EXPECT_EQ(result.out, GetParam().output);
  else
    EXPECT_NE(result.err.find(GetParam().output), std::string::npos) << result.err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KrInfo,
    ::testing::Values(KrInfoCase{"StringValue", {KR_STAGED_HOROLAND, "identifier"}, 0, "com.quorvane.horoland\n"},
                      KrInfoCase{"ListValue", {KR_STAGED_HOROLAND, "deviceFamilies"}, 0, "[1,2,4]\n"},
                      KrInfoCase{"MissingKey", {KR_STAGED_HOROLAND, "principalClass"}, 1, "no key \"principalClass\""},
                      KrInfoCase{"ProgramWithoutList", {KR_INFO_TOOL}, 1, KR_INFO_TOOL},
                      KrInfoCase{"NotAnElfFile", {KR_STAGED_RIGHTS}, 1, "ELF"},
                      KrInfoCase{"MissingFile", {"/nonexistent/horoland"}, 1, "/nonexistent/horoland: does not exist"},
                      KrInfoCase{"Folder", {"/"}, 1, "kr-info: /: is a folder, not a regular file"},
                      KrInfoCase{"NoArguments", {}, 2, "usage: kr-info"}),
    [](const auto& info) { return std::string(info.param.name); });

// A FIFO in place of a program is refused at once, not waited on for a writer.
TEST(KrInfoOnAFifo, SaysItIsNotARegularFileWithoutWaiting) {
  std::filesystem::path fifo = std::filesystem::path(::testing::TempDir()) / "kr-info-fifo";
  std::filesystem::remove(fifo);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  auto result = runCommand({KR_INFO_TOOL, fifo.string()});
  std::filesystem::remove(fifo);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_NE(result.err.find(fifo.string() + ": is a FIFO, not a regular file"), std::string::npos) << result.err;
}

TEST(HorolandServiceUnit, StartsTheStagedProgramAndRestartsItHoweverItEnded) {
  auto entries = unitEntries(KR_STAGED_UNIT);
  EXPECT_EQ(entries["ExecStart"], KR_STAGED_HOROLAND);
  EXPECT_EQ(entries["Restart"], "always");
  EXPECT_EQ(entries["KillSignal"], "SIGTERM");
  EXPECT_EQ(entries["SyslogLevelPrefix"], "yes");
  EXPECT_EQ(entries["Type"], "simple");
}

// The rules of docs/rights-manifest.md (and its schema); one message for each rule broken.
std::vector<std::string> rightsManifestProblems(const json& manifest) {
  std::vector<std::string> problems;
  if (!manifest.is_object()) return {"not a JSON object"};
  for (const auto& [key, value] : manifest.items())
    if (key != "program" && key != "rights") problems.push_back("unknown key " + key);
  if (!manifest.contains("program") || !manifest["program"].is_string()) problems.push_back("no program name");
  if (!manifest.contains("rights") || !manifest["rights"].is_array()) return problems.push_back("no rights"), problems;
  std::set<std::string> roles;
  for (const json& right : manifest["rights"]) {
    if (!right.is_object() || right.size() != 2 || !right.contains("role") || !right["role"].is_string() ||
        !right.contains("value")) {
      problems.push_back("an entry is not {role, value}: " + right.dump());
      continue;
    }
    const json& value = right["value"];
    bool listOfNames = value.is_array() && !value.empty() &&
                       std::all_of(value.begin(), value.end(), [](const json& v) { return v.is_string(); });
    if (!(value.is_string() || value == true || listOfNames)) problems.push_back("bad value: " + right.dump());
    if (!roles.insert(right["role"].get<std::string>()).second) problems.push_back("role twice: " + right.dump());
  }
  return problems;
}

TEST(HorolandRights, ListsEachRightByRoleAndTheIdentifierMatchesThePropertyList) {
  json manifest = json::parse(readFile(KR_STAGED_RIGHTS), nullptr, false);
  EXPECT_EQ(rightsManifestProblems(manifest), std::vector<std::string>{});
  ASSERT_TRUE(manifest.is_object());
  EXPECT_EQ(manifest["program"], "horoland");
  std::map<std::string, json> rights;
  for (const json& right : manifest["rights"]) rights[right["role"].get<std::string>()] = right["value"];
  for (const char* role : {"applicationIdentifier", "doNotDisturbAssertions", "healthDataWrite", "deviceMessaging",
                           "notificationScheduling", "systemServices", "homeDirectoriesReadWrite"})
    EXPECT_TRUE(rights.count(role)) << role;
  EXPECT_EQ(rights["applicationIdentifier"], dumpedPropertyList(KR_STAGED_HOROLAND)["identifier"]);
  EXPECT_EQ(rights["notificationScheduling"].size(), 2u);
  EXPECT_EQ(rights["homeDirectoriesReadWrite"].size(), 2u);
}

TEST(HorolandInstall, InstallsTheProgramWithItsUnitAndRightsIntoDaemon) {
  fs::path prefix = scratchFolder("prefix");
  auto installed = runCommand({KR_CMAKE, "-DCMAKE_INSTALL_PREFIX=" + prefix.string(), "-P", KR_DAEMON_INSTALL_SCRIPT});
  ASSERT_EQ(installed.exitStatus, 0) << installed.out << installed.err;
  fs::path program = prefix / "daemon" / "horoland";
  ASSERT_TRUE(fs::exists(program));
  EXPECT_EQ(dumpedPropertyList(program)["identifier"], "com.quorvane.horoland");
  EXPECT_EQ(unitEntries(prefix / "daemon" / "horoland.service")["ExecStart"], program.string());
  EXPECT_EQ(readFile(prefix / "daemon" / "horoland.rights.json"), readFile(KR_STAGED_RIGHTS));
  auto dynamic = runCommand({KR_READELF, "-d", program.string()});
  EXPECT_NE(dynamic.out.find("[$ORIGIN/../lib]"), std::string::npos) << dynamic.out;
  fs::remove_all(prefix);
}

}  // namespace
