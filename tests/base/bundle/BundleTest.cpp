// Opening, refusing and loading bundle folders, and finding their classes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <nlohmann/json.hpp>
#include <cstdlib>
#include <string>
#include <vector>

#include "BundleFixture.h"
#include "base/KRBundle.h"
#include "support/Diagnostics.h"
#include "runtime/Autorelease.h"
#include "runtime/ClassDefinition.h"
#include "runtime/Introspection.h"
#include "runtime/RootMessages.h"

// A class of the test program itself, outside every bundle.
class BundleTestProgramClass : public KRObject {
  KR_OBJECT(BundleTestProgramClass);
};
KR_CLASS(BundleTestProgramClass, KRObject)

namespace {

const std::string kFixtures = KR_BUNDLE_FIXTURES;
const std::string kGood = kFixtures + "/BundleFixtureGood.bundle";

std::string canonical(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

// The bundle at `path`, or null after a failure that says why it was refused.
kr::Strong<KRBundle> openBundle(const std::string& path) {
  kr::Result<kr::Strong<KRBundle>> bundle = KRBundle::open(path);
  if (!bundle) ADD_FAILURE() << bundle.error().message();
  return bundle.value_or(nullptr);
}

struct Refusal {
  const char* fixture;  // folder below the fixtures, or a path from the root
  const char* reason;   // what the error must say after "<path>: "
};

std::ostream& operator<<(std::ostream& out, const Refusal& refusal) { return out << refusal.fixture; }

class RefusedBundle : public testing::TestWithParam<Refusal> {};

TEST_P(RefusedBundle, IsRefusedWithAnErrorThatNamesTheFolderAndTheReason) {
  kr::AutoreleaseScope scope;
  std::string path = GetParam().fixture[0] == '/' ? GetParam().fixture : kFixtures + "/" + GetParam().fixture;
  kr::Result<kr::Strong<KRBundle>> refused = KRBundle::open(path);
  ASSERT_FALSE(refused);
  std::string error = refused.error().message();
  EXPECT_EQ(refused.error().subject, path);
  EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
  // The message form refuses too, saying why to the diagnostics, and a second attempt is
  // refused again, not remembered as good.
  kr::DiagnosticRecorder diagnostics;
  EXPECT_EQ(kr::send(KRBundle::classObject(), sel::bundleWithPath_, KRString::make(path).get()), nullptr);
  EXPECT_EQ(diagnostics.lines(), std::vector<std::string>{"KRBundle: " + error});
  kr::Result<kr::Strong<KRBundle>> again = KRBundle::open(path);
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error(), refused.error());
}

INSTANTIATE_TEST_SUITE_P(
    LoaderFaults, RefusedBundle,
    testing::Values(
        Refusal{"NoSuchFolder.bundle", "no such bundle folder"},
        Refusal{"NotAFolder.bundle", "is not a folder"},
        Refusal{"NoPropertyList.bundle", "no property list Info.json"},
        Refusal{"PropertyListIsFolder.bundle", "property list Info.json: is a folder, not a regular file"},
        Refusal{"PropertyListIsFifo.bundle", "property list Info.json: is a FIFO, not a regular file"},
        Refusal{"PropertyListOutside.bundle", "property list Info.json: resolves to \"" KR_BUNDLE_OUTSIDE
                                              "/Info.json\", outside \""},
        Refusal{"NumberOutOfRange.bundle", "property list is not valid JSON: number overflow"},
        Refusal{"InvalidJson.bundle", "property list is not valid JSON: "},
        Refusal{"NotAnObject.bundle", "property list is not a JSON object"},
        Refusal{"LacksExecutable.bundle", "property list lacks \"executable\""},
        Refusal{"UnknownKind.bundle", "\"kind\" \"widget\" is not one of"},
        Refusal{"MissingExecutable.bundle", "executable \"MissingExecutable\" is missing"},
        Refusal{"ParentEntry.bundle",
                "executable entry \"../ParentEntry\" must name a file inside the bundle folder"},
        Refusal{"SubfolderEntry.bundle",
                "executable entry \"sub/SubfolderEntry\" must name a file inside the bundle folder"},
        Refusal{"AbsoluteEntry.bundle", "executable entry \"/bin/sh\" must name a file inside the bundle folder"},
        Refusal{"EmptyEntry.bundle", "executable entry \"\" must name a file inside the bundle folder"},
        Refusal{"DotEntry.bundle", "executable entry \".\" must name a file inside the bundle folder"},
        Refusal{"DotDotEntry.bundle", "executable entry \"..\" must name a file inside the bundle folder"},
        Refusal{"SymlinkOutside.bundle", "executable \"Outside\" resolves to \"" KR_BUNDLE_OUTSIDE
                                         "/Outside\", outside the bundle folder"},
        Refusal{"DanglingLink.bundle", "executable \"Dangling\" is a link to nothing"},
        Refusal{"ExecutableIsFolder.bundle", "executable \"Folder\" is not a regular file"}),
    [](const testing::TestParamInfo<Refusal>& info) {
      std::string name = info.param.fixture;
      return name.substr(0, name.find('.'));
    });

TEST(Bundle, IsReadWithoutRunningItsCode) {
  kr::AutoreleaseScope scope;
  kr::Strong<KRBundle> bundle = openBundle(kGood);
  ASSERT_TRUE(bundle);
  EXPECT_FALSE(kr::send(bundle, sel::isLoaded));
  EXPECT_EQ(kr::lookUpClass("BundleFixturePrincipal"), nullptr);
  EXPECT_EQ(kr::send(bundle, sel::bundleIdentifier)->text(), "com.example.bundle-fixture.Good");
  EXPECT_EQ(kr::send(bundle, sel::bundlePath)->text(), canonical(kGood));
  EXPECT_EQ(kr::send(bundle, sel::executablePath)->text(), canonical(kGood) + "/BundleFixtureGood");
  EXPECT_EQ(bundle->kind(), "plugin");
  EXPECT_EQ(kr::send(bundle, sel::description)->text(), "<KRBundle: " + canonical(kGood) + " (not yet loaded)>");
}

TEST(Bundle, LoadsAndFindsItsPrincipalClass) {
  kr::AutoreleaseScope scope;
  kr::Strong<KRBundle> bundle = KRBundle::open(kGood).value_or(nullptr);
  ASSERT_TRUE(bundle);
  KRClass* principal = kr::send(bundle, sel::principalClass);
  ASSERT_NE(principal, nullptr) << bundle->load().error().message();
  EXPECT_STREQ(principal->name(), "BundleFixturePrincipal");
  EXPECT_EQ(kr::send(principal, sel::bundleFixtureAnswer), 42);
  EXPECT_TRUE(kr::send(bundle, sel::isLoaded));
  EXPECT_TRUE(kr::send(bundle, sel::load));
  EXPECT_TRUE(bundle->load());
  EXPECT_EQ(kr::send(bundle, sel::description)->text(), "<KRBundle: " + canonical(kGood) + " (loaded)>");
}

TEST(Bundle, FindsOnlyClassesOfItsOwnExecutable) {
  kr::AutoreleaseScope scope;
  kr::Strong<KRBundle> bundle = KRBundle::open(kGood).value_or(nullptr);
  ASSERT_TRUE(bundle);
  KRClass* helper = kr::send(bundle, sel::classNamed_, KR_STR("BundleFixtureHelper"));
  ASSERT_NE(helper, nullptr);
  EXPECT_EQ(helper, kr::lookUpClass("BundleFixtureHelper"));
  EXPECT_EQ(kr::send(bundle, sel::classNamed_, KR_STR("KRString")), nullptr);
  EXPECT_EQ(kr::send(bundle, sel::classNamed_, KR_STR("NoSuchClass")), nullptr);
  EXPECT_EQ(kr::send(bundle, sel::classNamed_, nullptr), nullptr);
}

TEST(Bundle, BundleForClassGivesTheBundleWhoseExecutableHoldsTheClass) {
  kr::AutoreleaseScope scope;
  kr::Strong<KRBundle> bundle = KRBundle::open(kGood).value_or(nullptr);
  ASSERT_TRUE(bundle);
  KRClass* principal = kr::send(bundle, sel::principalClass);
  ASSERT_NE(principal, nullptr);
  EXPECT_EQ(kr::send(KRBundle::classObject(), sel::bundleForClass_, principal), bundle.get());
  EXPECT_EQ(kr::send(KRBundle::classObject(), sel::bundleForClass_, principal->metaclass()), bundle.get());
  // A platform class lives in no bundle; this test program has no property list, so no main bundle.
  EXPECT_EQ(kr::send(KRBundle::classObject(), sel::bundleForClass_, KRString::classObject()), nullptr);
  EXPECT_EQ(kr::send(KRBundle::classObject(), sel::mainBundle), nullptr);
  EXPECT_EQ(kr::send(KRBundle::classObject(), sel::bundleForClass_, BundleTestProgramClass::classObject()), nullptr);
  EXPECT_EQ(kr::send(KRBundle::classObject(), sel::bundleForClass_, nullptr), nullptr);
}

TEST(Bundle, IsOneObjectForOneFolderHoweverItIsNamed) {
  kr::AutoreleaseScope scope;
  kr::Strong<KRBundle> bundle = KRBundle::open(kGood).value_or(nullptr);
  ASSERT_TRUE(bundle);
  std::string link = testing::TempDir() + "/bundle-link-" + std::to_string(getpid());
  ASSERT_EQ(symlink(kGood.c_str(), link.c_str()), 0);
  // A link on the way to the folder, not at its end.
  std::string linkedParent = testing::TempDir() + "/bundle-parent-link-" + std::to_string(getpid());
  ASSERT_EQ(symlink(kFixtures.c_str(), linkedParent.c_str()), 0);
  for (const std::string& spelling :
       {kGood + "/", kFixtures + "/./BundleFixtureGood.bundle",
        kFixtures + "/NoPropertyList.bundle/../BundleFixtureGood.bundle", link, linkedParent + "/BundleFixtureGood.bundle"}) {
    EXPECT_EQ(KRBundle::open(spelling).value_or(nullptr), bundle) << spelling;
  }
  EXPECT_EQ(kr::send(KRBundle::classObject(), sel::bundleWithPath_, KRString::make(kGood).get()), bundle.get());
  EXPECT_EQ(bundle->path(), canonical(kGood));
  unlink(link.c_str());
  unlink(linkedParent.c_str());
}

TEST(Bundle, InfoDictionaryHoldsThePropertyListAsObjects) {
  kr::AutoreleaseScope scope;
  kr::Strong<KRBundle> bundle = KRBundle::open(kGood).value_or(nullptr);
  ASSERT_TRUE(bundle);
  KRDictionary* info = kr::send(bundle, sel::infoDictionary);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->count(), 8u);
  auto* name = kr::objectCast<KRString>(kr::send(bundle, sel::objectForInfoDictionaryKey_, KR_STR("name")));
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->text(), "BundleFixtureGood");
  auto* host = kr::objectCast<KRDictionary>(kr::send(bundle, sel::objectForInfoDictionaryKey_, KR_STR("host")));
  ASSERT_NE(host, nullptr);
  auto* commands = kr::objectCast<KRDictionary>(host->objectForKey(KR_STR("commands")));
  ASSERT_NE(commands, nullptr);
  auto* served = kr::objectCast<KRString>(commands->objectForKey(KR_STR("ShowFixture")));
  ASSERT_NE(served, nullptr);
  EXPECT_EQ(served->text(), "BundleFixtureHelper");
  EXPECT_EQ(kr::send(bundle, sel::objectForInfoDictionaryKey_, KR_STR("missing")), nullptr);
  EXPECT_EQ(kr::send(bundle, sel::objectForInfoDictionaryKey_, nullptr), nullptr);
  EXPECT_EQ(bundle->hostEntries().at("priority"), 3);
}

TEST(Bundle, ThatCannotBeLoadedSaysWhyAndYieldsNoClasses) {
  kr::AutoreleaseScope scope;
  std::string path = kFixtures + "/Unloadable.bundle";
  kr::Strong<KRBundle> bundle = openBundle(path);
  ASSERT_TRUE(bundle);
  EXPECT_FALSE(kr::send(bundle, sel::load));
  EXPECT_FALSE(kr::send(bundle, sel::isLoaded));
  kr::Result<void> loaded = bundle->load();
  ASSERT_FALSE(loaded);
  std::string reason = loaded.error().message();
  EXPECT_EQ(reason.rfind(canonical(path) + ": cannot load executable \"Unloadable\": ", 0), 0u) << reason;
  EXPECT_EQ(kr::send(bundle, sel::principalClass), nullptr);
  EXPECT_EQ(kr::send(bundle, sel::classNamed_, KR_STR("BundleFixturePrincipal")), nullptr);
  kr::Result<KRClass*> principal = bundle->findPrincipalClass();
  ASSERT_FALSE(principal);
  EXPECT_EQ(principal.error().message(), reason);
}

TEST(Bundle, WhoseClassAnotherBundleDefinedFirstSaysWhichBundle) {
  kr::AutoreleaseScope scope;
  kr::Strong<KRBundle> first = openBundle(kGood);
  ASSERT_TRUE(first);
  ASSERT_TRUE(first->findPrincipalClass());
  kr::Strong<KRBundle> second = openBundle(kFixtures + "/BundleFixtureDuplicate.bundle");
  ASSERT_TRUE(second);
  EXPECT_TRUE(second->load());
  kr::Result<KRClass*> principal = second->findPrincipalClass();
  ASSERT_FALSE(principal);
  EXPECT_EQ(principal.error().message(),
            second->path() + ": its principal class \"BundleFixturePrincipal\" is already defined by the bundle \"" +
                first->path() + "\", which was loaded first; a class name is defined once in a process");
  EXPECT_EQ(kr::send(second, sel::principalClass), nullptr);
}

TEST(Bundle, AcceptsAnExecutableLinkThatStaysInsideTheFolder) {
  kr::AutoreleaseScope scope;
  std::string path = kFixtures + "/LinkInside.bundle";
  kr::Strong<KRBundle> bundle = openBundle(path);
  ASSERT_TRUE(bundle);
  EXPECT_EQ(kr::send(bundle, sel::executablePath)->text(), canonical(path) + "/Real");
}

}  // namespace
