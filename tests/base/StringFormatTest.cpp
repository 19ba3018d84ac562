#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/KRDictionary.h"
#include "base/KRNumber.h"
#include "base/StringFormat.h"
#include "runtime/Autorelease.h"

namespace {

struct FormatCase {
  const char* name;
  std::function<std::string()> format;
  std::string expected;
};
void PrintTo(const FormatCase& c, std::ostream* out) { *out << c.name; }

class Format : public testing::TestWithParam<FormatCase> {};

TEST_P(Format, WritesWhatPrintfWouldWithObjectsDescribed) { EXPECT_EQ(GetParam().format(), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Table, Format,
    testing::Values(
        FormatCase{"ObjectDescription",
                   [] {
                     kr::Strong<KRDictionary> info = KRDictionary::make({{KR_STR("weeklyReportData"), KR_STR("d")}});
                     return kr::formatText("Parsing info for notification %@", info.get());
                   },
                   "Parsing info for notification {weeklyReportData = d}"},
        FormatCase{"NullObject", [] { return kr::formatText("value %@.", static_cast<KRObject*>(nullptr)); },
                   "value (null)."},
        FormatCase{"StringObjectIsNotQuoted", [] { return kr::formatText("[%@]", KR_STR("two words")); },
                   "[two words]"},
        FormatCase{"MixedConversions",
                   [] { return kr::formatText("%d %s %5.2f %lld %zu %x %c", -3, "ok", 3.14159, 1LL << 40, size_t{7}, 255, 'z'); },
                   "-3 ok  3.14 1099511627776 7 ff z"},
        FormatCase{"ObjectsBetweenOtherArguments",
                   [] { return kr::formatText("%s=%@ (%d)", "n", KRNumber::make(2.5).get(), 9); }, "n=2.5 (9)"},
        FormatCase{"StarWidthAndPrecision", [] { return kr::formatText("[%*.*f]", 8, 3, 2.0); }, "[   2.000]"},
        FormatCase{"Percent", [] { return kr::formatText("100%% sure"); }, "100% sure"},
        FormatCase{"NullCString", [] { return kr::formatText("%s", static_cast<const char*>(nullptr)); }, "(null)"},
        FormatCase{"CountConversionIsRefused",
                   [] {
                     int count = 12345;
                     std::string text = kr::formatText("ab%n", &count);
                     return text + (count == 12345 ? " untouched" : " WRITTEN");
                   },
                   "ab%n untouched"},
        FormatCase{"UnknownConversionStands", [] { return kr::formatText("a%ky"); }, "a%ky"},
        FormatCase{"TrailingPercentStands", [] { return kr::formatText("50%"); }, "50%"},
        FormatCase{"LongOutput", [] { return kr::formatText("%300s|", "x"); }, std::string(299, ' ') + "x|"}),
    [](const testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

TEST(Format, FormatStringNeedsNoScopeOpen) {
  // kr::describe opens its own scope, so nothing is left waiting in the caller's.
  kr::AutoreleaseScope scope;
  std::size_t before = kr::pendingAutoreleaseCount();
  kr::Strong<KRString> line = kr::formatString("%@ %@", KRNumber::make(int64_t{1}).get(), KR_STR("x"));
  EXPECT_EQ(line->text(), "1 x");
  EXPECT_EQ(kr::pendingAutoreleaseCount(), before);
}

}  // namespace
