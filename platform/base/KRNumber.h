// KRNumber: an immutable boxed value — a boolean, a signed or unsigned 64-bit integer, or a double.
//
// Numbers compare by value whatever their kind, so true equals 1 and 2 equals 2.0; a number
// that cannot be represented exactly in the other kind is never equal to it. Booleans are the
// two shared constants kr::trueNumber() and kr::falseNumber(), never destroyed. Numbers are
// immutable and may be shared between threads freely.
#pragma once

#include <cstdint>
#include <type_traits>

#include "runtime/KRObject.h"
#include "runtime/Message.h"
#include "runtime/Strong.h"

class KR_EXPORT KRNumber : public KRObject {
  KR_OBJECT(KRNumber);

 public:
  enum class Kind : unsigned char { Boolean, Signed, Unsigned, Double };

  // A boolean gives one of the two shared constants.
  static kr::Strong<KRNumber> make(bool value);
  static kr::Strong<KRNumber> make(int64_t value);
  static kr::Strong<KRNumber> make(uint64_t value);
  static kr::Strong<KRNumber> make(double value);
  // Other integer types pick the kind that holds them, never the boolean one.
  template <class Integer>
    requires(std::is_integral_v<Integer> && !std::is_same_v<Integer, bool> && !std::is_same_v<Integer, int64_t> &&
             !std::is_same_v<Integer, uint64_t>)
  static kr::Strong<KRNumber> make(Integer value) {
    if constexpr (std::is_signed_v<Integer>)
      return make(static_cast<int64_t>(value));
    else
      return make(static_cast<uint64_t>(value));
  }

  Kind kind() const { return kind_; }
  // Nonzero is true; NaN is true, as for any double that is not zero.
  bool boolValue() const;
  // Conversions saturate at the target's limits; NaN converts to 0.
  int64_t longLongValue() const;
  uint64_t unsignedLongLongValue() const;
  double doubleValue() const;
  bool isEqualToNumber(const KRNumber* other) const;

 protected:
  KRNumber() = default;

 private:
  static KRNumber* makeBooleanConstant(bool value);

  Kind kind_ = Kind::Signed;
  union {
    int64_t signedValue_ = 0;
    uint64_t unsignedValue_;
    double doubleValue_;
  };
};

KR_MESSAGE(numberWithBool_, "numberWithBool:", KRNumber*(bool));
KR_MESSAGE(numberWithLongLong_, "numberWithLongLong:", KRNumber*(int64_t));
KR_MESSAGE(numberWithUnsignedLongLong_, "numberWithUnsignedLongLong:", KRNumber*(uint64_t));
KR_MESSAGE(numberWithDouble_, "numberWithDouble:", KRNumber*(double));
KR_MESSAGE(boolValue, "boolValue", bool());
KR_MESSAGE(longLongValue, "longLongValue", int64_t());
KR_MESSAGE(unsignedLongLongValue, "unsignedLongLongValue", uint64_t());
KR_MESSAGE(doubleValue, "doubleValue", double());
KR_MESSAGE(isEqualToNumber_, "isEqualToNumber:", bool(KRNumber*));

namespace kr {
KR_EXPORT KRNumber* trueNumber();
KR_EXPORT KRNumber* falseNumber();
}  // namespace kr
