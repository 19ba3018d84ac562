// The once-only guard on one thread: the work runs on the first call only, per token.
#include <gtest/gtest.h>

#include "runtime/Once.h"

namespace {

TEST(OnceGuard, RunsTheWorkOnTheFirstCallOnly) {
  static kr::OnceToken token;
  int runs = 0;
  for (int i = 0; i < 3; ++i) kr::runOnce(token, [&] { ++runs; });
  EXPECT_EQ(runs, 1);
  kr::runOnce(token, [] { ADD_FAILURE() << "the token is spent"; });
}

TEST(OnceGuard, KeepsEachTokenApart) {
  static kr::OnceToken first, second;
  int runs = 0;
  kr::runOnce(first, [&] { ++runs; });
  kr::runOnce(second, [&] { ++runs; });
  kr::runOnce(first, [&] { ++runs; });
  EXPECT_EQ(runs, 2);
}

TEST(OnceGuard, TakesCallableObjectsByReference) {
  static kr::OnceToken token;
  struct Work {
    int runs = 0;
    void operator()() { ++runs; }
  } work;
  kr::runOnce(token, work);
  EXPECT_EQ(work.runs, 1) << "the caller's object ran, not a copy";
}

}  // namespace
