// The two Pertiva relevance bundles, each loaded from its built file as the relevance service
// loads it, and held to one table: the same design, each member with its own names and values.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "base/KRBundle.h"
#include "relevance/KVBundleConfiguration.h"
#include "relevance/KVElementDataSource.h"
#include "runtime/Autorelease.h"
#include "runtime/Introspection.h"
#include "runtime/MethodReplacement.h"
#include "runtime/RootMessages.h"
#include "support/ExportedVersionData.h"

namespace {

struct Member {
  const char* name;
  const char* bundlePath;
  const char* configurationClass;
  const char* dataSourceClass;
  const char* bundleIdentifier;
  std::optional<KVSystemVersion> minimumSupportedSystemVersion;  // none: the base class's answer
  const char* whatString;
};
void PrintTo(const Member& member, std::ostream* out) { *out << member.name; }

const Member kPodcasts{"PertivaPodcasts", KR_PERTIVA_PODCASTS_BUNDLE, "KVPodcastsBundleConfiguration",
                       "KVPodcastsSampleDataSource", "com.quorvane.podcasts", KVSystemVersion{5, 0, 0},
                       "@(#)PROGRAM:PertivaPodcasts  PROJECT:Pertiva-1\n"};
const Member kMusic{"PertivaMusic", KR_PERTIVA_MUSIC_BUNDLE, "KVMusicBundleConfiguration", "KVMusicSampleDataSource",
                    "com.quorvane.Music", std::nullopt, "@(#)PROGRAM:PertivaMusic  PROJECT:Pertiva-1\n"};

struct Loaded {
  KRClass* configuration = nullptr;
  KRClass* dataSource = nullptr;
};

Loaded load(const Member& member) {
  kr::Result<kr::Strong<KRBundle>> opened = KRBundle::open(member.bundlePath);
  if (!opened) {
    ADD_FAILURE() << opened.error().message();
    return {};
  }
  KRBundle* bundle = opened->get();
  kr::AutoreleaseScope scope;
  Loaded loaded;
  kr::Result<KRClass*> principal = bundle->findPrincipalClass();
  loaded.configuration = principal.value_or(nullptr);
  loaded.dataSource = kr::send(bundle, sel::classNamed_, KRString::make(member.dataSourceClass).get());
  if (!principal) ADD_FAILURE() << "no principal class: " << principal.error().message();
  return loaded;
}

class PertivaBundle : public testing::TestWithParam<Member> {
 protected:
  void SetUp() override {
    loaded_ = load(GetParam());
    ASSERT_NE(loaded_.configuration, nullptr);
    ASSERT_NE(loaded_.dataSource, nullptr);
    kr::Strong<KRObject> object = kr::send(loaded_.configuration, sel::alloc);
    configuration_ = kr::send(object, sel::init);
    ASSERT_TRUE(configuration_);
  }
  KRClass* classForKey(KRString* key) { return kr::send(configuration_, sel::dataSourceClassForKey_, key); }

  kr::AutoreleaseScope scope_;
  Loaded loaded_;
  kr::Strong<KRObject> configuration_;
};

TEST_P(PertivaBundle, HoldsItsConfigurationAndItsSampleDataSource) {
  EXPECT_STREQ(loaded_.configuration->name(), GetParam().configurationClass);
  EXPECT_EQ(loaded_.configuration->superclass(), KVBundleConfiguration::classObject());
  EXPECT_STREQ(loaded_.dataSource->name(), GetParam().dataSourceClass);
  EXPECT_EQ(loaded_.dataSource->superclass(), KVElementDataSource::classObject());
  EXPECT_TRUE(kr::ownMethods(loaded_.dataSource).empty()) << "no instance methods of its own";
  EXPECT_TRUE(kr::ownInstanceVariables(loaded_.configuration).empty());
  EXPECT_TRUE(kr::ownInstanceVariables(loaded_.dataSource).empty());

  std::optional<ExportedVersionData> data =
      exportedVersionData(std::string(GetParam().bundlePath) + "/" + GetParam().name, GetParam().name);
  ASSERT_TRUE(data);
  EXPECT_EQ(data->whatString, GetParam().whatString);
  EXPECT_EQ(data->number, 1.0);
}

TEST_P(PertivaBundle, AnswersItsSampleDataSourceForTheKeyAndNullForEveryOther) {
  // The base would answer a class for any key: the bundle must never ask it.
  kr::ScopedMethodReplacement base(KVBundleConfiguration::classObject(), sel::dataSourceClassForKey_,
                                   [](KRObject*, KRString*) -> KRClass* { return KRObject::classObject(); });
  EXPECT_EQ(classForKey(KVSampleDataSourceKey), loaded_.dataSource);
  EXPECT_EQ(classForKey(KRString::make(KVSampleDataSourceKey->text()).get()), loaded_.dataSource)
      << "another string object with the same characters";
  std::string upper = KVSampleDataSourceKey->text();
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::string capitalised = KVSampleDataSourceKey->text();
  capitalised[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(capitalised[0])));
  for (const std::string& other : {std::string("podcasts"), std::string(), upper, capitalised,
                                   KVSampleDataSourceKey->text() + " "})
    EXPECT_EQ(classForKey(KRString::make(other).get()), nullptr) << '"' << other << '"';
  EXPECT_EQ(classForKey(nullptr), nullptr);
}

TEST_P(PertivaBundle, NamesItsAppWithTheSameStringEveryTime) {
  KRString* first = kr::send(loaded_.dataSource, sel::bundleIdentifier);
  KRString* second = kr::send(loaded_.dataSource, sel::bundleIdentifier);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->text(), GetParam().bundleIdentifier);
  EXPECT_EQ(first, second);
}

TEST_P(PertivaBundle, GivesItsOwnMinimumSystemVersionOrElseTheBasesOne) {
  kr::ScopedMethodReplacement base(KVElementDataSource::classObject()->metaclass(), sel::minimumSupportedSystemVersion,
                                   [](KRObject*) { return KVSystemVersion{7, 8, 9}; });
  KVSystemVersion answered = kr::send(loaded_.dataSource, sel::minimumSupportedSystemVersion);
  EXPECT_EQ(answered, GetParam().minimumSupportedSystemVersion.value_or(KVSystemVersion{7, 8, 9})) << answered.text();
}

INSTANTIATE_TEST_SUITE_P(Members, PertivaBundle, testing::Values(kPodcasts, kMusic),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PertivaBundles, TheBaseDataSourceServesNoAppFromVersionOne) {
  EXPECT_EQ(kr::send(KVElementDataSource::classObject(), sel::bundleIdentifier), nullptr);
  EXPECT_EQ(kr::send(KVElementDataSource::classObject(), sel::minimumSupportedSystemVersion),
            (KVSystemVersion{1, 0, 0}));
  EXPECT_STREQ(kr::findMethod(KVElementDataSource::classObject()->metaclass(),
                              sel::minimumSupportedSystemVersion.selector())
                   ->types.c_str(),
               "{KVSystemVersion=qqq}");
}

}  // namespace
