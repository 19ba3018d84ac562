// kr::Result<T>: the outcome of a step that can fail — a value, or a kr::Failure that names the
// thing concerned and the reason. The one way the platform reports a failure to its caller:
//
//   kr::Result<std::string> text = kr::readFile(path, kr::kLargestPropertyList);
//   if (!text) return text.error();                  // hand the failure up unchanged
//   use(*text);
//
//   return kr::Failure{path, "is not a regular file"};  // message(): "<path>: is not a regular file"
//
// Shaped like std::expected (which C++20 lacks): has_value(), operator bool, value(), *, ->,
// error(), value_or(). Reading the value of a failure, or the failure of a value, stops the
// program. Result<void> holds only success (`return {};`) or a failure. A Result is a plain
// value: it is as thread-safe as the T it holds.
#pragma once

#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "support/Check.h"

namespace kr {

// What went wrong: `subject` names the thing (a path, a key, a class; may be empty) and
// `reason` says why, in words for a person ("is not a regular file").
struct Failure {
  std::string subject;
  std::string reason;
  // The system's error number (errno) when the system refused, else 0: lets a caller tell a
  // missing file (ENOENT) from one that cannot be read.
  int systemError = 0;

  // "<subject>: <reason>", or the reason alone when there is no subject.
  std::string message() const { return subject.empty() ? reason : subject + ": " + reason; }
  // The same failure seen from an outer thing: "<outer>: <subject>: <reason>".
  Failure within(std::string outer) const { return Failure{std::move(outer), message(), systemError}; }

  friend bool operator==(const Failure&, const Failure&) = default;
};

template <class T>
class [[nodiscard]] Result {
  static_assert(!std::is_same_v<std::remove_cv_t<T>, Failure>, "a Result holds a value or a Failure, not a Failure as its value");
  static_assert(!std::is_reference_v<T>, "a Result holds its value; use a pointer for a borrowed one");

 public:
  Result(const T& value) : state_(std::in_place_index<0>, value) {}
  Result(T&& value) : state_(std::in_place_index<0>, std::move(value)) {}
  template <class U>
    requires(std::is_constructible_v<T, U &&> && !std::is_same_v<std::remove_cvref_t<U>, T> &&
             !std::is_same_v<std::remove_cvref_t<U>, Failure> && !std::is_same_v<std::remove_cvref_t<U>, Result>)
  Result(U&& value) : state_(std::in_place_index<0>, std::forward<U>(value)) {}
  Result(Failure failure) : state_(std::in_place_index<1>, std::move(failure)) {}

  bool has_value() const { return state_.index() == 0; }
  explicit operator bool() const { return has_value(); }

  T& value() & { return *checkedValue(); }
  const T& value() const& { return *checkedValue(); }
  T&& value() && { return std::move(*checkedValue()); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return checkedValue(); }
  const T* operator->() const { return checkedValue(); }

  template <class U>
  T value_or(U&& otherwise) const& {
    return has_value() ? std::get<0>(state_) : static_cast<T>(std::forward<U>(otherwise));
  }

  const Failure& error() const& {
    KR_CHECK(!has_value(), "Result: error() read from a result that holds a value");
    return std::get<1>(state_);
  }
  Failure&& error() && {
    KR_CHECK(!has_value(), "Result: error() read from a result that holds a value");
    return std::move(std::get<1>(state_));
  }

 private:
  T* checkedValue() const {
    KR_CHECK(has_value(), "Result: value read from a failure: " + std::get<1>(state_).message());
    return const_cast<T*>(&std::get<0>(state_));
  }

  std::variant<T, Failure> state_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Failure failure) : failure_(std::move(failure)), failed_(true) {}

  bool has_value() const { return !failed_; }
  explicit operator bool() const { return has_value(); }
  void value() const { KR_CHECK(!failed_, "Result: value read from a failure: " + failure_.message()); }

  const Failure& error() const& {
    KR_CHECK(failed_, "Result: error() read from a result that holds a value");
    return failure_;
  }
  Failure&& error() && {
    KR_CHECK(failed_, "Result: error() read from a result that holds a value");
    return std::move(failure_);
  }

 private:
  Failure failure_;
  bool failed_ = false;
};

}  // namespace kr
