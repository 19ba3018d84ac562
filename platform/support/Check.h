// KR_CHECK: the one way the platform stops the program on a programming error — a broken rule
// that no caller can recover from (reading past the end of an array, a message that the
// receiver does not implement). Bad input from outside never stops the program: it is a
// kr::Failure (Result.h).
//
//   KR_CHECK(index < count, "KRArray objectAtIndex: index " + std::to_string(index) + " is beyond the end");
//   KR_CHECK(table != nullptr);
//
// The message is built only when the check fails. It goes to standard error, whole, and the
// program aborts, so that a death test can match it. Safe on any thread.
#pragma once

#include <string_view>

// Below the runtime: includes nothing of the platform.

namespace kr {

// Writes `message` (or "check failed: <condition> at <file>:<line>" when it is empty) and a line
// feed to standard error, and aborts.
[[noreturn]] __attribute__((visibility("default"))) void stopProgram(std::string_view message, const char* condition, const char* file, int line);

}  // namespace kr

#define KR_CHECK(condition, ...)                                                                            \
  do {                                                                                                      \
    if (!(condition)) [[unlikely]]                                                                          \
      ::kr::stopProgram(::std::string_view{__VA_OPT__(__VA_ARGS__)}, #condition, __FILE__, __LINE__);      \
  } while (false)
