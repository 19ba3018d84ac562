// GVWeeklyReportViewController: made for any data, with a size that follows the data.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "base/KRArray.h"
#include "base/KRDictionary.h"
#include "base/KRNumber.h"
#include "runtime/Autorelease.h"
#include "runtime/RootMessages.h"
#include "usagereport/GVWeeklyReportViewController.h"

namespace {

// Makes the weekly report controller from several kinds of data and checks that it keeps that very
// object and prefers a size derived from it. Each row pairs a factory for the data with the
// expected size, and one parameterized test runs once per row. The width stays at 320; the height
// is 96 for null, otherwise 160 plus 44 for each entry of a dictionary or array.
struct ReportCase {
  const char* name;
  // A function rather than an object, so the data is made inside the test's autorelease scope and
  // not while the static table is initialized.
  kr::Strong<KRObject> (*data)();
  KRSize size;
};
// Found by GoogleTest through argument-dependent lookup, so a failure shows the row's name instead
// of raw bytes.
void PrintTo(const ReportCase& value, std::ostream* out) { *out << value.name; }

// Three dictionary entries give 160 + 132 = 292 and two array elements give 160 + 88 = 248. A
// string or number has no entries to count and stays at 160, like an empty dictionary.
const ReportCase kReports[] = {
    {"Null", [] { return kr::Strong<KRObject>(); }, {320, 96}},
    {"EmptyDictionary", [] { return kr::Strong<KRObject>(kr::emptyDictionary()); }, {320, 160}},
    {"DictionaryOfThree",
     [] {
       return kr::Strong<KRObject>(KRDictionary::make({{KR_STR("a"), KR_STR("1")}, {KR_STR("b"), KR_STR("2")},
                                                       {KR_STR("c"), KR_STR("3")}}));
     },
     {320, 160 + 3 * 44}},
    {"ArrayOfTwo", [] { return kr::Strong<KRObject>(KRArray::make({KR_STR("x"), KR_STR("y")})); }, {320, 160 + 2 * 44}},
    {"String", [] { return kr::Strong<KRObject>(KR_STR("a report")); }, {320, 160}},
    {"Number", [] { return kr::Strong<KRObject>(KRNumber::make(int64_t{7})); }, {320, 160}},
};

class WeeklyReportTest : public ::testing::TestWithParam<ReportCase> {};

TEST_P(WeeklyReportTest, IsMadeForAnyDataAndPrefersASizeThatFollowsIt) {
  kr::AutoreleaseScope scope;
  kr::Strong<KRObject> data = GetParam().data();
  kr::Strong<GVWeeklyReportViewController> report = kr::create<GVWeeklyReportViewController>(sel::initWithData_, data.get());
  ASSERT_NE(report, nullptr);
  // Compares pointers, so an equal copy of the data would fail.
  EXPECT_EQ(kr::send(report, sel::reportData), data.get());
  EXPECT_EQ(kr::send(report, sel::preferredContentSize), GetParam().size);
}

// The row names become part of the test names, so they must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Data, WeeklyReportTest, ::testing::ValuesIn(kReports),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
