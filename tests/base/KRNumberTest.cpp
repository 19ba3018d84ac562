#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "base/KRNumber.h"
#include "base/Describe.h"
#include "base/KRString.h"
#include "runtime/Autorelease.h"
#include "runtime/RootMessages.h"

namespace {

using Limits64 = std::numeric_limits<int64_t>;
using LimitsU64 = std::numeric_limits<uint64_t>;
constexpr double kTwoTo63 = 9223372036854775808.0;

struct EqualityCase {
  const char* name;
  kr::Strong<KRNumber> (*a)();
  kr::Strong<KRNumber> (*b)();
  bool equal;
};
void PrintTo(const EqualityCase& c, std::ostream* out) { *out << c.name; }

class NumberEquality : public testing::TestWithParam<EqualityCase> {};

TEST_P(NumberEquality, ComparesValuesExactlyAcrossKinds) {
  const EqualityCase& c = GetParam();
  kr::Strong<KRNumber> a = c.a(), b = c.b();
  EXPECT_EQ(kr::send(a, sel::isEqual_, b.get()), c.equal);
  EXPECT_EQ(kr::send(b, sel::isEqual_, a.get()), c.equal);
  EXPECT_EQ(kr::send(a, sel::isEqualToNumber_, b.get()), c.equal);
  if (c.equal) {
    EXPECT_EQ(kr::send(a, sel::hash), kr::send(b, sel::hash)) << "equal numbers must hash alike";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, NumberEquality,
    testing::Values(
        EqualityCase{"TrueIsOne", [] { return KRNumber::make(true); }, [] { return KRNumber::make(int64_t{1}); }, true},
        EqualityCase{"FalseIsZeroDouble", [] { return KRNumber::make(false); }, [] { return KRNumber::make(0.0); }, true},
        EqualityCase{"TrueIsNotTwo", [] { return KRNumber::make(true); }, [] { return KRNumber::make(int64_t{2}); }, false},
        EqualityCase{"IntegerIsIntegralDouble", [] { return KRNumber::make(int64_t{-7}); }, [] { return KRNumber::make(-7.0); }, true},
        EqualityCase{"IntegerIsNotFraction", [] { return KRNumber::make(int64_t{0}); }, [] { return KRNumber::make(0.5); }, false},
        EqualityCase{"SignedIsUnsignedOfSameValue", [] { return KRNumber::make(int64_t{42}); }, [] { return KRNumber::make(uint64_t{42}); }, true},
        EqualityCase{"MinusOneIsNotLargestUnsigned", [] { return KRNumber::make(int64_t{-1}); }, [] { return KRNumber::make(LimitsU64::max()); }, false},
        // Through doubles both would read 2^63; exactly they differ by one.
        EqualityCase{"LargestSignedIsNotTwoTo63", [] { return KRNumber::make(Limits64::max()); }, [] { return KRNumber::make(kTwoTo63); }, false},
        EqualityCase{"UnsignedTwoTo63IsDoubleTwoTo63", [] { return KRNumber::make(uint64_t{1} << 63); }, [] { return KRNumber::make(kTwoTo63); }, true},
        EqualityCase{"NegativeZeroIsZero", [] { return KRNumber::make(-0.0); }, [] { return KRNumber::make(int64_t{0}); }, true},
        EqualityCase{"NaNIsNotNaN", [] { return KRNumber::make(std::nan("")); }, [] { return KRNumber::make(std::nan("")); }, false}),
    [](const testing::TestParamInfo<EqualityCase>& info) { return std::string(info.param.name); });

TEST(Number, IsNeverEqualToOtherKindsOfObject) {
  kr::AutoreleaseScope scope;
  kr::Strong<KRNumber> one = KRNumber::make(int64_t{1});
  EXPECT_FALSE(kr::send(one, sel::isEqual_, KR_STR("1")));
  EXPECT_FALSE(kr::send(one, sel::isEqual_, nullptr));
  EXPECT_FALSE(kr::send(one, sel::isEqualToNumber_, nullptr));
  kr::Strong<KRNumber> nan = KRNumber::make(std::nan(""));
  EXPECT_TRUE(kr::send(nan, sel::isEqual_, nan.get())) << "an object is equal to itself";
}

struct ConversionCase {
  const char* name;
  kr::Strong<KRNumber> (*number)();
  bool boolValue;
  int64_t longLongValue;
  uint64_t unsignedLongLongValue;
};
void PrintTo(const ConversionCase& c, std::ostream* out) { *out << c.name; }

class NumberConversion : public testing::TestWithParam<ConversionCase> {};

TEST_P(NumberConversion, SaturatesAtTheLimitsOfTheTarget) {
  const ConversionCase& c = GetParam();
  kr::Strong<KRNumber> number = c.number();
  EXPECT_EQ(kr::send(number, sel::boolValue), c.boolValue);
  EXPECT_EQ(kr::send(number, sel::longLongValue), c.longLongValue);
  EXPECT_EQ(kr::send(number, sel::unsignedLongLongValue), c.unsignedLongLongValue);
}

INSTANTIATE_TEST_SUITE_P(
    Table, NumberConversion,
    testing::Values(
        ConversionCase{"True", [] { return KRNumber::make(true); }, true, 1, 1},
        ConversionCase{"NegativeToUnsigned", [] { return KRNumber::make(int64_t{-5}); }, true, -5, 0},
        ConversionCase{"HugeUnsignedToSigned", [] { return KRNumber::make(LimitsU64::max()); }, true, Limits64::max(), LimitsU64::max()},
        ConversionCase{"FractionTruncates", [] { return KRNumber::make(-2.75); }, true, -2, 0},
        ConversionCase{"SmallFractionIsTrue", [] { return KRNumber::make(0.25); }, true, 0, 0},
        ConversionCase{"HugeDouble", [] { return KRNumber::make(1e300); }, true, Limits64::max(), LimitsU64::max()},
        ConversionCase{"HugeNegativeDouble", [] { return KRNumber::make(-1e300); }, true, Limits64::min(), 0},
        ConversionCase{"NaN", [] { return KRNumber::make(std::nan("")); }, true, 0, 0},
        ConversionCase{"Zero", [] { return KRNumber::make(0.0); }, false, 0, 0}),
    [](const testing::TestParamInfo<ConversionCase>& info) { return std::string(info.param.name); });

TEST(Number, BooleansAreTheTwoSharedConstants) {
  kr::AutoreleaseScope scope;
  EXPECT_EQ(KRNumber::make(true).get(), kr::trueNumber());
  EXPECT_EQ(KRNumber::make(false).get(), kr::falseNumber());
  EXPECT_EQ(kr::send(KRNumber::classObject(), sel::numberWithBool_, true), kr::trueNumber());
  EXPECT_EQ(kr::send(KRNumber::classObject(), sel::numberWithBool_, false), kr::falseNumber());
  EXPECT_EQ(kr::trueNumber()->kind(), KRNumber::Kind::Boolean);
  EXPECT_EQ(kr::strongCount(kr::trueNumber()), kr::kImmortal);
}

TEST(Number, ClassMakersKeepTheKind) {
  kr::AutoreleaseScope scope;
  EXPECT_EQ(kr::send(KRNumber::classObject(), sel::numberWithLongLong_, -3)->kind(), KRNumber::Kind::Signed);
  EXPECT_EQ(kr::send(KRNumber::classObject(), sel::numberWithUnsignedLongLong_, 3u)->kind(), KRNumber::Kind::Unsigned);
  EXPECT_EQ(kr::send(KRNumber::classObject(), sel::numberWithDouble_, 3.5)->doubleValue(), 3.5);
  EXPECT_EQ(KRNumber::make(int32_t{-1})->kind(), KRNumber::Kind::Signed);
  EXPECT_EQ(KRNumber::make(uint16_t{1})->kind(), KRNumber::Kind::Unsigned);
}

TEST(Number, DescriptionIsTheShortestExactText) {
  EXPECT_EQ(kr::describe(KRNumber::make(true).get()), "true");
  EXPECT_EQ(kr::describe(KRNumber::make(false).get()), "false");
  EXPECT_EQ(kr::describe(KRNumber::make(Limits64::min()).get()), "-9223372036854775808");
  EXPECT_EQ(kr::describe(KRNumber::make(LimitsU64::max()).get()), "18446744073709551615");
  EXPECT_EQ(kr::describe(KRNumber::make(0.1).get()), "0.1");
  EXPECT_EQ(kr::describe(KRNumber::make(21.1).get()), "21.1");
  EXPECT_EQ(kr::describe(KRNumber::make(-std::numeric_limits<double>::infinity()).get()), "-inf");
}

}  // namespace
