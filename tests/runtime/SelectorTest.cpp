// Method names are interned: one selector per distinct name, numbered densely from 1.
#include <gtest/gtest.h>

#include "runtime/RootMessages.h"

// Only the second test may use this message, because it needs to find it unresolved.
KR_MESSAGE(selectorTestNeverSent_, "selectorTestNeverSent:", void(int32_t));

namespace {

TEST(Selectors, AreOnePerNameAndFoundByNumber) {
  kr::Selector first = kr::selectorNamed("selectorTest:with:");
  // This name is built at run time in a buffer of its own, so equality shows that the characters
  // are compared, not the pointers.
  EXPECT_EQ(kr::selectorNamed(std::string("selectorTest:") + "with:"), first) << "same name, same selector";
  EXPECT_NE(kr::selectorNamed("selectorTest:"), first);
  EXPECT_STREQ(first->name, "selectorTest:with:");
  EXPECT_GE(first->index, 1u);
  EXPECT_LE(first->index, kr::selectorCount());
  EXPECT_EQ(kr::selectorAtIndex(first->index), first);
  EXPECT_EQ(kr::selectorAtIndex(0), nullptr) << "number 0 marks a message not yet resolved";
  // Valid numbers run from 1 to selectorCount(); one past the end gives null.
  EXPECT_EQ(kr::selectorAtIndex(kr::selectorCount() + 1), nullptr);
}

TEST(Selectors, AMessageResolvesToTheSelectorOfItsName) {
  // Must come before selector(), which resolves the name and stores its number.
  EXPECT_EQ(sel::selectorTestNeverSent_.cachedIndex(), kr::kUnresolvedSelectorIndex);
  kr::Selector selector = sel::selectorTestNeverSent_.selector();
  EXPECT_EQ(selector, kr::selectorNamed("selectorTestNeverSent:"));
  EXPECT_EQ(sel::selectorTestNeverSent_.cachedIndex(), selector->index);
  EXPECT_STREQ(sel::selectorTestNeverSent_.types(), "vi");
}

}  // namespace
