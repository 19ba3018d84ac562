// Localized strings of a bundle: the language the process asks for, the fallbacks, and names
// from callers that must not lead out of the bundle's resources.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "base/KRBundle.h"
#include "support/Diagnostics.h"
#include "runtime/Autorelease.h"
#include "runtime/RootMessages.h"

namespace {

const std::string kGood = std::string(KR_BUNDLE_FIXTURES) + "/BundleFixtureGood.bundle";

// The three locale variables, set for one test and put back afterwards. Null unsets.
class LocaleEnvironment {
 public:
  LocaleEnvironment(const char* all, const char* messages, const char* lang) {
    const char* values[] = {all, messages, lang};
    for (int index = 0; index < 3; ++index) {
      const char* old = std::getenv(kNames[index]);
      saved_[index] = old ? std::optional<std::string>(old) : std::nullopt;
      set(kNames[index], values[index]);
    }
  }
  ~LocaleEnvironment() {
    for (int index = 0; index < 3; ++index) set(kNames[index], saved_[index] ? saved_[index]->c_str() : nullptr);
  }

 private:
  static void set(const char* name, const char* value) {
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  static constexpr const char* kNames[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  std::optional<std::string> saved_[3];
};

struct LanguageCase {
  const char* name;
  const char* all;
  const char* messages;
  const char* lang;
  const char* language;
};

std::ostream& operator<<(std::ostream& out, const LanguageCase& language) { return out << language.name; }

class ProcessLanguage : public testing::TestWithParam<LanguageCase> {};

TEST_P(ProcessLanguage, ComesFromTheFirstLocaleVariableThatIsSet) {
  LocaleEnvironment environment(GetParam().all, GetParam().messages, GetParam().lang);
  EXPECT_EQ(kr::languageOfProcess(), GetParam().language);
}

INSTANTIATE_TEST_SUITE_P(
    Environments, ProcessLanguage,
    testing::Values(LanguageCase{"LangWithTerritoryAndCodeSet", nullptr, nullptr, "de_DE.UTF-8", "de"},
                    LanguageCase{"LangWithModifier", nullptr, nullptr, "de@euro", "de"},
                    LanguageCase{"LangAlone", nullptr, nullptr, "pt", "pt"},
                    LanguageCase{"AllBeforeMessagesAndLang", "fr_FR", "de_DE", "it_IT", "fr"},
                    LanguageCase{"MessagesBeforeLang", nullptr, "de_AT", "en_US", "de"},
                    LanguageCase{"EmptyAllIsSkipped", "", nullptr, "de_DE", "de"},
                    LanguageCase{"CLocale", nullptr, nullptr, "C", ""},
                    LanguageCase{"CLocaleWithCodeSet", nullptr, nullptr, "C.UTF-8", ""},
                    LanguageCase{"PosixLocale", "POSIX", nullptr, "de_DE", ""},
                    LanguageCase{"NothingSet", nullptr, nullptr, nullptr, ""},
                    LanguageCase{"PathInLanguage", nullptr, nullptr, "de/../../Info", ""},
                    LanguageCase{"LeadingDots", nullptr, nullptr, "../Info", ""}),
    [](const testing::TestParamInfo<LanguageCase>& info) { return std::string(info.param.name); });

struct LookupCase {
  const char* name;
  const char* lang;   // LANG; LC_ALL and LC_MESSAGES are unset
  const char* key;    // null sends a null key
  const char* value;  // null sends a null value
  const char* table;  // null sends a null table name
  const char* expected;
};

std::ostream& operator<<(std::ostream& out, const LookupCase& lookup) { return out << lookup.name; }

class LocalizedString : public testing::TestWithParam<LookupCase> {};

TEST_P(LocalizedString, ComesFromTheTableOrFallsBack) {
  kr::AutoreleaseScope scope;
  LocaleEnvironment environment(nullptr, nullptr, GetParam().lang);
  kr::Strong<KRBundle> bundle = KRBundle::open(kGood).value_or(nullptr);
  ASSERT_TRUE(bundle);
  auto string = [](const char* text) { return text ? KRString::make(text) : nullptr; };
  KRString* text = kr::send(bundle, sel::localizedStringForKey_value_table_, string(GetParam().key).get(),
                            string(GetParam().value).get(), string(GetParam().table).get());
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lookups, LocalizedString,
    testing::Values(
        LookupCase{"InTheProcessLanguage", "de_DE.UTF-8", "greeting", "", "Localizable", "Hallo"},
        LookupCase{"InTheDevelopmentRegion", "en_GB", "greeting", "", "Localizable", "Hello"},
        LookupCase{"MissingInTheLanguageFallsBackToTheRegion", "de_DE", "onlyEnglish", "", "Localizable",
                   "Only in English"},
        LookupCase{"LanguageWithoutTablesFallsBackToTheRegion", "fr_FR", "greeting", "", "Localizable", "Hello"},
        LookupCase{"CLocaleUsesTheRegion", "C", "greeting", "", "Localizable", "Hello"},
        LookupCase{"NoLocaleUsesTheRegion", nullptr, "greeting", "", "Localizable", "Hello"},
        LookupCase{"TableOnlyInTheLanguage", "de", "greeting", "", "Welcome", "Hallo, Welt"},
        LookupCase{"TableOnlyInTheLanguageFromElsewhere", "en", "greeting", "Welcome!", "Welcome", "Welcome!"},
        LookupCase{"NullTableIsLocalizable", "de", "greeting", "", nullptr, "Hallo"},
        LookupCase{"EmptyTableIsLocalizable", "de", "greeting", "", "", "Hallo"},
        LookupCase{"OtherTable", "en", "greeting", "", "Other", "Hello from Other"},
        LookupCase{"EmptyTranslationIsATranslation", "en", "empty", "fallback", "Localizable", ""},
        LookupCase{"MissingKeyGivesTheValue", "de", "absent", "fallback", "Localizable", "fallback"},
        LookupCase{"MissingKeyWithEmptyValueGivesTheKey", "de", "absent", "", "Localizable", "absent"},
        LookupCase{"MissingKeyWithNullValueGivesTheKey", "de", "absent", nullptr, "Localizable", "absent"},
        LookupCase{"NullKeyGivesTheValue", "de", nullptr, "fallback", "Localizable", "fallback"},
        LookupCase{"NullKeyWithEmptyValueGivesIt", "de", nullptr, "", "Localizable", ""},
        LookupCase{"NullKeyAndValueGiveTheEmptyString", "de", nullptr, nullptr, "Localizable", ""},
        LookupCase{"MissingTable", "de", "greeting", "fallback", "NoSuchTable", "fallback"},
        // Names that would lead to Secret.json, a table of strings beside resources/, are refused.
        LookupCase{"TableNameWithParentFolders", "en", "greeting", "fallback", "../../Secret", "fallback"},
        LookupCase{"TableNameWithSlash", "en", "greeting", "fallback", "../en/../../Secret", "fallback"},
        LookupCase{"LanguageWithParentFolders", "../Info", "greeting", "", "Localizable", "Hello"},
        LookupCase{"TableLinkedOutsideTheBundle", "en", "greeting", "fallback", "Escape", "fallback"},
        LookupCase{"TableLinkedOutsideTheResources", "en", "greeting", "fallback", "Beside", "fallback"},
        LookupCase{"InvalidTable", "en", "greeting", "fallback", "Broken", "fallback"},
        LookupCase{"TableOfNonStrings", "en", "greeting", "fallback", "NotStrings", "fallback"}),
    [](const testing::TestParamInfo<LookupCase>& info) { return std::string(info.param.name); });

struct ProblemCase {
  const char* name;
  const char* table;
  const char* problem;  // how the report begins after "<bundle folder>: "
};

std::ostream& operator<<(std::ostream& out, const ProblemCase& problem) { return out << problem.name; }

class StringTableProblem : public testing::TestWithParam<ProblemCase> {};

TEST_P(StringTableProblem, IsReportedWithTheBundleAndTheReason) {
  kr::AutoreleaseScope scope;
  LocaleEnvironment environment(nullptr, nullptr, "en");
  kr::Strong<KRBundle> bundle = KRBundle::open(kGood).value_or(nullptr);
  ASSERT_TRUE(bundle);
  kr::DiagnosticRecorder diagnostics;
  kr::Strong<KRString> text =
      bundle->localizedString(KR_STR("greeting"), KR_STR("fallback"), KRString::make(GetParam().table).get());
  EXPECT_EQ(text->text(), "fallback");
  std::vector<std::string> lines = diagnostics.lines();
  ASSERT_EQ(lines.size(), 1u) << diagnostics.text();
  EXPECT_EQ(lines[0].rfind("KRBundle: " + bundle->path() + ": " + GetParam().problem, 0), 0u) << lines[0];
}

INSTANTIATE_TEST_SUITE_P(
    Tables, StringTableProblem,
    testing::Values(ProblemCase{"UnsafeName", "../../Info",
                                "string table name \"../../Info\" refused: only letters, digits, '_' and '-' may "
                                "appear in it"},
                    ProblemCase{"LinkOutside", "Escape", "string table resources/en/Escape.json resolves to "},
                    ProblemCase{"LinkBesideResources", "Beside", "string table resources/en/Beside.json resolves to "},
                    ProblemCase{"Fifo", "Fifo", "string table resources/en/Fifo.json is a FIFO, not a regular file"},
                    ProblemCase{"NotJson", "Broken",
                                "string table resources/en/Broken.json is not valid JSON: "},
                    ProblemCase{"NotStrings", "NotStrings",
                                "string table resources/en/NotStrings.json has a value that is not a string, under "
                                "\"greeting\""}),
    [](const testing::TestParamInfo<ProblemCase>& info) { return std::string(info.param.name); });

}  // namespace
