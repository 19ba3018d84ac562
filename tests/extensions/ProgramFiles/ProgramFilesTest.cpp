// The staged files of the intents and document-view programs: version data, the libraries the
// program loads, and the rights manifest beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Subprocess.h"
#include "documentview/DocumentViewExtension.h"
#include "timer/HLServiceNames.h"

namespace {

using nlohmann::json;
using horoland_test::runCommand;

std::string programFile(const std::string& name) {
  // For PageViewService this gives extensions/PageViewService.extension/PageViewService below the
  // staging folder.
  return std::string(KR_STAGING_DIR) + "/extensions/" + name + ".extension/" + name;
}

// A file that cannot be opened yields an empty string and no error, so callers have to check for
// that themselves.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  // A final line break adds no empty entry: two lines that each end in a break give two elements.
  for (std::string line; std::getline(in, line);) result.push_back(line);
  return result;
}

struct VersionData {
  const char* program;
  const char* whatString;  // null: none at all
  // Null together with whatString; the test returns before reading it in that case.
  const char* symbolPrefix;
};
void PrintTo(const VersionData& value, std::ostream* out) { *out << value.program; }

// Where a program's name contains dots, the symbol prefix has underscores in their place, since a
// C identifier cannot contain dots.
const VersionData kVersionData[] = {
    {"HorolanIntents", nullptr, nullptr},
    {"RoutineIntents", "@(#)PROGRAM:RoutineIntents  PROJECT:Stepline-1\n", "RoutineIntents"},
    {"PageViewService", "@(#)PROGRAM:com.quorvane.Pagelith.PageViewService  PROJECT:Pagelith-1\n",
     "com_quorvane_Pagelith_PageViewService"},
};

class VersionDataTest : public ::testing::TestWithParam<VersionData> {};

TEST_P(VersionDataTest, TheWhatStringAndNumberAreInTheFileAndExportedUnderTheProgramsName) {
  std::string bytes = readFile(programFile(GetParam().program));
  // Without this check a missing file would pass the row that expects no version data, because
  // nothing is found in an empty string.
  ASSERT_FALSE(bytes.empty());
  auto symbols = runCommand({KR_NM, "-D", "--defined-only", programFile(GetParam().program)});
  ASSERT_EQ(symbols.exitStatus, 0) << symbols.err;
  if (!GetParam().whatString) {
    EXPECT_EQ(bytes.find("@(#)PROGRAM:"), std::string::npos);
    EXPECT_EQ(symbols.out.find("Version"), std::string::npos) << symbols.out;
    return;
  }
  std::string what = GetParam().whatString;
  // Searches for one byte more than the text, its terminating zero. For RoutineIntents that is 47
  // characters plus the zero, 48 bytes in all.
  EXPECT_NE(bytes.find(std::string(what.c_str(), what.size() + 1)), std::string::npos) << "with its zero byte";
  std::string prefix = GetParam().symbolPrefix;
  // The number lies in read-only data: nm marks it R.
  EXPECT_NE(symbols.out.find(" R " + prefix + "VersionNumber\n"), std::string::npos) << symbols.out;
  // The leading type letter and the closing line break pin the whole name, so a longer symbol that
  // merely contains it does not match.
  EXPECT_NE(symbols.out.find(" R " + prefix + "VersionString\n"), std::string::npos) << symbols.out;
}

INSTANTIATE_TEST_SUITE_P(Programs, VersionDataTest, ::testing::ValuesIn(kVersionData),
                         [](const auto& info) { return std::string(info.param.program); });

// Linkers that drop unneeded libraries leave out one from which no symbol is used, so the entry
// must be kept on purpose. The first half checks that the entry exists, the second that no symbol
// use explains it.
TEST(PageViewServiceLibraries, TheDocumentViewLibraryIsNeededThoughTheProgramBindsNoneOfItsSymbols) {
  auto dynamic = runCommand({KR_READELF, "-d", programFile("PageViewService")});
  ASSERT_EQ(dynamic.exitStatus, 0) << dynamic.err;
  EXPECT_NE(dynamic.out.find("(NEEDED)             Shared library: [libKRDocumentView.so]"), std::string::npos)
      << dynamic.out;

  // This format prints bare names without address or type, so the two lists can be compared line
  // by line.
  auto defined = runCommand({KR_NM, "-D", "--defined-only", "--format=just-symbols", KR_DOCUMENT_VIEW_LIBRARY});
  auto undefined = runCommand({KR_NM, "-D", "--undefined-only", "--format=just-symbols", programFile("PageViewService")});
  ASSERT_EQ(defined.exitStatus, 0) << defined.err;
  ASSERT_EQ(undefined.exitStatus, 0) << undefined.err;
  std::vector<std::string> libraryOwn = lines(defined.out);
  // An empty list would make the loop below pass without comparing anything.
  ASSERT_FALSE(libraryOwn.empty());
  for (const std::string& symbol : lines(undefined.out)) {
    EXPECT_EQ(std::find(libraryOwn.begin(), libraryOwn.end(), symbol), libraryOwn.end())
        << "the program binds " << symbol << " of the document-view library";
  }
}

struct Manifest {
  const char* program;
  // Keyed by role, so the order of the rights in the file does not matter to the comparison.
  std::map<std::string, json> rights;
};
void PrintTo(const Manifest& value, std::ostream* out) { *out << value.program; }

// RoutineIntents has no rights but is still listed: its manifest must exist and hold an empty
// array.
std::vector<Manifest> manifests() {
  return {
      {"HorolanIntents",
       {{"horolandClient", true},
        {"globalServiceLookups", json::array({kHLAlarmServiceName, kHLTimerServiceName})},
        {"notificationSchedulerProxy", true}}},
      {"PageViewService",
       {{"electedAutomatically", true},
        {"driverRegistryRead", true},
        {"credentialAccessGroups", json::array({kr::kDocumentViewAccessGroup})}}},
      {"RoutineIntents", {}},
  };
}

class RightsManifestTest : public ::testing::TestWithParam<Manifest> {};

TEST_P(RightsManifestTest, HoldsExactlyTheProgramsRightsUnderRolesTheFormatNames) {
  std::string name = GetParam().program;
  std::string path = std::string(KR_STAGING_DIR) + "/extensions/" + name + ".extension/" + name + ".rights.json";
  // With exceptions turned off, missing or malformed text gives a discarded value. That is not an
  // object, so the next line reports the path.
  json manifest = json::parse(readFile(path), nullptr, false);
  ASSERT_TRUE(manifest.is_object()) << path;
  EXPECT_EQ(manifest["program"], name);
  ASSERT_TRUE(manifest["rights"].is_array());
  std::map<std::string, json> rights;
  for (const json& right : manifest["rights"]) {
    // Exactly two members, the role and its value; a further key in an entry fails here.
    ASSERT_EQ(right.size(), 2u) << right;
    // A map would silently keep the first of two entries with the same role, so the result of the
    // insertion is checked.
    EXPECT_TRUE(rights.emplace(right["role"].get<std::string>(), right["value"]).second) << "role twice: " << right;
  }
  // Compares whole maps, so a missing right, an extra one and a changed value all fail.
  EXPECT_EQ(rights, GetParam().rights);
  std::string format = readFile(KR_RIGHTS_MANIFEST_DOC);
  for (const auto& [role, value] : rights)
    EXPECT_NE(format.find("| `" + role + "` |"), std::string::npos) << role << " is not in docs/rights-manifest.md";
}

INSTANTIATE_TEST_SUITE_P(Programs, RightsManifestTest, ::testing::ValuesIn(manifests()),
                         [](const auto& info) { return std::string(info.param.program); });

// Every program staged with a manifest, those with tests of their own included, holds its
// rights under roles that the format names.
TEST(RightsManifests, EveryStagedOneUsesOnlyRolesTheFormatNames) {
  std::string format = readFile(KR_RIGHTS_MANIFEST_DOC);
  int manifestsRead = 0;
  for (const auto& program : std::filesystem::directory_iterator(std::string(KR_STAGING_DIR) + "/extensions")) {
    // The stem drops the .extension suffix, which leaves the program's name, also used for its
    // manifest.
    std::string name = program.path().stem().string();
    std::filesystem::path path = program.path() / (name + ".rights.json");
    // A manifest is optional here; programs without one are passed over and not counted.
    if (!std::filesystem::exists(path)) continue;
    json manifest = json::parse(readFile(path.string()), nullptr, false);
    ASSERT_TRUE(manifest.is_object() && manifest["rights"].is_array()) << path;
    for (const json& right : manifest["rights"])
      EXPECT_NE(format.find("| `" + right["role"].get<std::string>() + "` |"), std::string::npos)
          << path << ": the role " << right["role"] << " is not in docs/rights-manifest.md";
    ++manifestsRead;
  }
  // Guards against a run in which every folder was skipped and so nothing was checked.
  EXPECT_GE(manifestsRead, 1) << "no manifest found below " << KR_STAGING_DIR << "/extensions";
}

}  // namespace
