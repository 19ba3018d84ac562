// accessibilityLocalizedString of CapturioFramework: strings of the bundle's own "Accessibility"
// table in the language of the process, the key and the answer passed through unchanged.
#include <gtest/gtest.h>

#include <ostream>
#include <cstdlib>
#include <string>

#include "BundleSymbols.h"
#include "LoadedBundles.h"
#include "base/KRBundle.h"
#include "runtime/Autorelease.h"
#include "runtime/MethodReplacement.h"

namespace {

using LocalizedString = KRString* (*)(KRString*);

LocalizedString localizedStringFunction() {
  (void)accessibility_tests::loadedBundles();
  return reinterpret_cast<LocalizedString>(
      accessibility_tests::bundleSymbol("CapturioFramework", "accessibilityLocalizedString"));
}

// Sets LC_ALL for the life of the object; the bundle reads the language at each lookup.
class ProcessLanguage {
 public:
  explicit ProcessLanguage(const char* value) {
    if (const char* old = std::getenv("LC_ALL")) saved_ = old;
    setenv("LC_ALL", value, 1);
  }
  ~ProcessLanguage() {
    if (saved_.empty()) unsetenv("LC_ALL");
    else setenv("LC_ALL", saved_.c_str(), 1);
  }

 private:
  std::string saved_;
};

struct LanguageCase {
  const char* name;
  const char* locale;
  const char* key;
  const char* expected;
  friend void PrintTo(const LanguageCase& c, std::ostream* out) { *out << c.name; }
};

class LocalizedStringLanguage : public testing::TestWithParam<LanguageCase> {};

TEST_P(LocalizedStringLanguage, ComesFromTheShippedTableOfTheProcessLanguage) {
  LocalizedString localized = localizedStringFunction();
  ASSERT_NE(localized, nullptr);
  kr::AutoreleaseScope scope;
  ProcessLanguage language(GetParam().locale);
  KRString* answer = localized(GetParam().key ? KRString::make(GetParam().key).get() : nullptr);
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer->text(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LocalizedStringLanguage,
    testing::Values(LanguageCase{"English", "en_GB.UTF-8", "screenshot.window", "Screenshot"},
                    LanguageCase{"German", "de_DE.UTF-8", "screenshot.delete", "Bildschirmfoto löschen"},
                    LanguageCase{"French", "fr_FR.UTF-8", "screenshot.window", "Capture d’écran"},
                    LanguageCase{"UnknownLanguageFallsBackToTheDevelopmentRegion", "sv_SE.UTF-8", "screenshot.done",
                                 "Done"},
                    LanguageCase{"NoLanguage", "C", "screenshot.share", "Share"},
                    LanguageCase{"UnknownKeyGivesTheKey", "de_DE.UTF-8", "screenshot.unknown", "screenshot.unknown"},
                    LanguageCase{"NullKeyGivesTheEmptyString", "de_DE.UTF-8", nullptr, ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct Lookup {
  KRObject* bundle = nullptr;
  KRString* key = nullptr;
  KRString* value = nullptr;
  KRString* table = nullptr;
  int count = 0;
};
Lookup lookup;
KRString* lookupAnswer = nullptr;

class LocalizedStringPassThrough : public testing::Test {
 protected:
  void SetUp() override {
    localized = localizedStringFunction();
    ASSERT_NE(localized, nullptr);
    lookup = {};
  }

  kr::AutoreleaseScope scope;
  LocalizedString localized = nullptr;
  kr::ScopedMethodReplacement<KRString*(KRString*, KRString*, KRString*)> table{
      KRBundle::classObject(), sel::localizedStringForKey_value_table_,
      [](KRObject* self, KRString* key, KRString* value, KRString* table) {
        lookup = {self, key, value, table, lookup.count + 1};
        return lookupAnswer;
      }};
};

TEST_F(LocalizedStringPassThrough, KeyReachesTheBundlesTableUnchangedWithTheEmptyDefaultAndTheTableName) {
  lookupAnswer = KR_STR("answer");
  kr::Strong<KRString> key = KRString::make("screenshot.window");
  EXPECT_EQ(localized(key), KR_STR("answer"));
  EXPECT_EQ(lookup.count, 1);
  EXPECT_EQ(lookup.key, key.get());
  ASSERT_NE(lookup.value, nullptr) << "the default value is the empty string, not null";
  EXPECT_EQ(lookup.value->text(), "");
  ASSERT_NE(lookup.table, nullptr);
  EXPECT_EQ(lookup.table->text(), "Accessibility");
  std::string bundlePath = static_cast<KRBundle*>(lookup.bundle)->path();
  EXPECT_TRUE(bundlePath.ends_with("/accessibility/CapturioFramework.bundle")) << bundlePath;
}

TEST_F(LocalizedStringPassThrough, NullKeyReachesTheTableAsNull) {
  lookupAnswer = KR_STR("for no key");
  EXPECT_EQ(localized(nullptr), KR_STR("for no key"));
  EXPECT_EQ(lookup.count, 1);
  EXPECT_EQ(lookup.key, nullptr);
}

TEST_F(LocalizedStringPassThrough, NullAnswerIsReturnedAsNull) {
  lookupAnswer = nullptr;
  EXPECT_EQ(localized(KR_STR("screenshot.window")), nullptr);
  EXPECT_EQ(lookup.count, 1);
}

}  // namespace
