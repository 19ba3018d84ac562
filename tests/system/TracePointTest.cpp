// Trace points: the code layout, and writes reaching in-process observers.
#include <gtest/gtest.h>

#include <vector>

#include "system/TracePoint.h"

namespace {

// Each row pairs a 32-bit trace code with the four fields it is made of, and the layout test takes
// every row in both directions, packing and unpacking. The later tests write points to recorders
// and plain observers in the same process. Observers are registered for the whole process, so each
// test counts on being the only writer while its own are in place.
struct LayoutCase {
  const char* name;
  uint32_t code;
  uint32_t traceClass, subclass, eventCode;
  kr::TraceQualifier qualifier;
};
// gtest finds this by argument-dependent lookup and prints the name instead of the row's bytes.
void PrintTo(const LayoutCase& row, std::ostream* out) { *out << row.name; }

class TraceCodeLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(TraceCodeLayout, PacksAndUnpacksEachField) {
  const LayoutCase& row = GetParam();
  EXPECT_EQ(kr::traceCode(row.traceClass, row.subclass, row.eventCode, row.qualifier), row.code);
  EXPECT_EQ(kr::traceClassOf(row.code), row.traceClass);
  EXPECT_EQ(kr::traceSubclassOf(row.code), row.subclass);
  EXPECT_EQ(kr::traceEventCodeOf(row.code), row.eventCode);
  EXPECT_EQ(kr::traceQualifierOf(row.code), row.qualifier);
}

// The class takes the top 8 bits, the subclass the next 8, the event code 14 and the qualifier the
// lowest 2. "InteractionBegan" is 0x2B << 24, 0x90 << 16 and 9 << 2, which is 0x24, together
// 0x2B900024; the start qualifier makes it 0x2B900025.
INSTANTIATE_TEST_SUITE_P(
    Codes, TraceCodeLayout,
    testing::Values(LayoutCase{"InteractionBegan", 0x2B900024, 0x2B, 0x90, 9, kr::TraceQualifier::None},
                    LayoutCase{"Tap", 0x2B900028, 0x2B, 0x90, 10, kr::TraceQualifier::None},
                    LayoutCase{"IntervalStart", 0x2B900025, 0x2B, 0x90, 9, kr::TraceQualifier::Start},
                    LayoutCase{"IntervalEnd", 0x2B900026, 0x2B, 0x90, 9, kr::TraceQualifier::End},
                    LayoutCase{"GreatestFields", 0xFFFFFFFC, 0xFF, 0xFF, 0x3FFF, kr::TraceQualifier::None},
                    LayoutCase{"Zero", 0, 0, 0, 0, kr::TraceQualifier::None}),
    [](const auto& info) { return std::string(info.param.name); });

// 0x4009 << 2 is 0x10024, whose top bit is the lowest bit of the subclass; unmasked, it would turn
// 0x90 into 0x91.
TEST(TraceCodeLayout, KeepsEachFieldInsideItsOwnBits) {
  // An event code too wide for its 14 bits must not spill into the subclass.
  EXPECT_EQ(kr::traceSubclassOf(kr::traceCode(0x2B, 0x90, 0x4009)), 0x90u);
  EXPECT_EQ(kr::traceClassOf(kr::traceCode(0x12B, 0x90, 9)), 0x2Bu);
}

TEST(TracePoints, ReachEveryObserverInOrderWithTheirArguments) {
  kr::TracePointRecorder outer;
  kr::writeTracePoint(0x2B900024, 0, 0, 0, 0);
  {
    kr::TracePointRecorder inner;
    kr::writeTracePoint(0x2B900028, 1, 2, 3, UINT64_MAX);
    ASSERT_EQ(inner.points().size(), 1u);
    kr::TracePoint point = inner.points()[0];
    EXPECT_EQ(point.code, 0x2B900028u);
    EXPECT_EQ(std::vector<uint64_t>(point.arguments, point.arguments + 4),
              (std::vector<uint64_t>{1, 2, 3, UINT64_MAX}));
  }
  kr::writeTracePoint(0x2B900024, 0, 0, 0, 0);
  // The outer recorder also holds the point written while the inner one was open, in the order of
  // writing.
  EXPECT_EQ(outer.codes(), (std::vector<uint32_t>{0x2B900024, 0x2B900028, 0x2B900024}));
}

TEST(TracePoints, ReachNoObserverOnceItIsRemoved) {
  int calls = 0;
  uint64_t observer = kr::addTracePointObserver([&](const kr::TracePoint&) { ++calls; });
  kr::writeTracePoint(1, 0, 0, 0, 0);
  kr::removeTracePointObserver(observer);
  kr::writeTracePoint(2, 0, 0, 0, 0);
  EXPECT_EQ(calls, 1);
}

}  // namespace
