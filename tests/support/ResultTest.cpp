/*
 * Checks a result type that holds either a value or a failure made of a subject and a reason. Two
 * small functions produce both outcomes, and the tests read them through the value, the fallback
 * and the error. The death tests cover reading the side that is not there, along with the
 * condition check that stops the program.
 */
#include "support/Result.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// An even number gives its half, as 8 gives 4; an odd one fails with the number itself as the
// subject, as 3 gives "3" and "is odd".
kr::Result<int> half(int number) {
  if (number % 2 != 0) return kr::Failure{std::to_string(number), "is odd"};
  return number / 2;
}

kr::Result<void> checkPositive(int number) {
  // Zero fails too, which the test below uses.
  if (number <= 0) return kr::Failure{"number", "is not positive"};
  // With no value to carry, an empty initializer stands for success.
  return {};
}

TEST(Result, HoldsTheValueOrTheFailure) {
  kr::Result<int> good = half(8);
  ASSERT_TRUE(good);
  EXPECT_EQ(*good, 4);
  EXPECT_EQ(good.value_or(-1), 4);

  kr::Result<int> bad = half(3);
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error(), (kr::Failure{"3", "is odd"}));
  EXPECT_EQ(bad.value_or(-1), -1);

  EXPECT_TRUE(checkPositive(1));
  EXPECT_EQ(checkPositive(0).error().message(), "number: is not positive");
}

TEST(Result, HoldsAValueThatOnlyMoves) {
  kr::Result<std::unique_ptr<int>> owned = std::make_unique<int>(7);
  // value() has to be called on an rvalue here, so that the pointer is moved out; a unique_ptr
  // cannot be copied.
  std::unique_ptr<int> taken = std::move(owned).value();
  EXPECT_EQ(*taken, 7);
}

struct MessageCase {
  kr::Failure failure;
  const char* message;
};

class FailureMessage : public testing::TestWithParam<MessageCase> {};

TEST_P(FailureMessage, NamesTheSubjectBeforeTheReason) { EXPECT_EQ(GetParam().failure.message(), GetParam().message); }

// An empty subject leaves out the ": " as well. within() puts an outer subject in front, so
// "Info.json" inside "/x/A.bundle" reads from the outside in.
INSTANTIATE_TEST_SUITE_P(Failures, FailureMessage,
                         testing::Values(MessageCase{{"/x/Info.json", "is not a regular file"}, "/x/Info.json: is not a regular file"},
                                         MessageCase{{"", "no path given"}, "no path given"},
                                         MessageCase{kr::Failure{"Info.json", "is a FIFO"}.within("/x/A.bundle"),
                                                     "/x/A.bundle: Info.json: is a FIFO"}));

using ResultDeathTest = testing::Test;

TEST_F(ResultDeathTest, ReadingTheValueOfAFailureStopsTheProgramWithTheFailure) {
  EXPECT_DEATH((void)*half(5), "Result: value read from a failure: 5: is odd");
  EXPECT_DEATH(checkPositive(-1).value(), "Result: value read from a failure: number: is not positive");
  // The expected text is a regular expression, so the parentheses are escaped.
  EXPECT_DEATH((void)half(2).error(), "Result: error\\(\\) read from a result that holds a value");
}

TEST_F(ResultDeathTest, CheckWithoutAMessageNamesTheCondition) {
  int count = 0;
  // The path before the file name and the line number vary, so the pattern leaves them open.
  EXPECT_DEATH(KR_CHECK(count > 0), "check failed: count > 0 at .*ResultTest.cpp:[0-9]+");
  EXPECT_DEATH(KR_CHECK(count > 0, "count is " + std::to_string(count)), "count is 0");
  // The condition holds, so the program must carry on past this line.
  KR_CHECK(count == 0, "never built: " + std::string(1000, 'x'));
}

}  // namespace
