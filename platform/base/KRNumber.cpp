#include "base/KRNumber.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <limits>

#include "base/KRString.h"
#include "runtime/Autorelease.h"
#include "runtime/ClassDefinition.h"
#include "runtime/RootMessages.h"

namespace {

constexpr double kTwoTo63 = 9223372036854775808.0;
constexpr double kTwoTo64 = 18446744073709551616.0;

bool doubleIsSigned(double value, int64_t* out) {
  if (!(value >= -kTwoTo63 && value < kTwoTo63) || std::trunc(value) != value) return false;
  *out = static_cast<int64_t>(value);
  return true;
}

bool doubleIsUnsigned(double value, uint64_t* out) {
  if (!(value >= 0 && value < kTwoTo64) || std::trunc(value) != value) return false;
  *out = static_cast<uint64_t>(value);
  return true;
}

}  // namespace

// Set up on first use, so that other libraries' load-time code may already ask for them.
kr::Strong<KRNumber> KRNumber::make(bool value) {
  static KRNumber* const yes = makeBooleanConstant(true);
  static KRNumber* const no = makeBooleanConstant(false);
  return value ? yes : no;
}

KRNumber* KRNumber::makeBooleanConstant(bool value) {
  KRNumber* number = kr::immortal(make(int64_t{value}));
  number->kind_ = Kind::Boolean;
  return number;
}

#define KR_MAKE_NUMBER(Type, KindName, Field)                                    \
  kr::Strong<KRNumber> KRNumber::make(Type value) {                              \
    kr::Strong<KRNumber> number = kr::objectCast<KRNumber>(kr::send(KRNumber::classObject(), sel::alloc)); \
    number->kind_ = Kind::KindName;                                              \
    number->Field = value;                                                       \
    return number;                                                               \
  }
KR_MAKE_NUMBER(int64_t, Signed, signedValue_)
KR_MAKE_NUMBER(uint64_t, Unsigned, unsignedValue_)
KR_MAKE_NUMBER(double, Double, doubleValue_)
#undef KR_MAKE_NUMBER

bool KRNumber::boolValue() const {
  switch (kind_) {
    case Kind::Boolean:
    case Kind::Signed:
      return signedValue_ != 0;
    case Kind::Unsigned:
      return unsignedValue_ != 0;
    case Kind::Double:
      return doubleValue_ != 0;
  }
  return false;
}

int64_t KRNumber::longLongValue() const {
  switch (kind_) {
    case Kind::Boolean:
    case Kind::Signed:
      return signedValue_;
    case Kind::Unsigned:
      return unsignedValue_ > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())
                 ? std::numeric_limits<int64_t>::max()
                 : static_cast<int64_t>(unsignedValue_);
    case Kind::Double:
      if (std::isnan(doubleValue_)) return 0;
      if (doubleValue_ >= kTwoTo63) return std::numeric_limits<int64_t>::max();
      if (doubleValue_ < -kTwoTo63) return std::numeric_limits<int64_t>::min();
      return static_cast<int64_t>(doubleValue_);
  }
  return 0;
}

uint64_t KRNumber::unsignedLongLongValue() const {
  switch (kind_) {
    case Kind::Boolean:
    case Kind::Signed:
      return signedValue_ < 0 ? 0 : static_cast<uint64_t>(signedValue_);
    case Kind::Unsigned:
      return unsignedValue_;
    case Kind::Double:
      if (std::isnan(doubleValue_) || doubleValue_ <= 0) return 0;
      if (doubleValue_ >= kTwoTo64) return std::numeric_limits<uint64_t>::max();
      return static_cast<uint64_t>(doubleValue_);
  }
  return 0;
}

double KRNumber::doubleValue() const {
  switch (kind_) {
    case Kind::Boolean:
    case Kind::Signed:
      return static_cast<double>(signedValue_);
    case Kind::Unsigned:
      return static_cast<double>(unsignedValue_);
    case Kind::Double:
      return doubleValue_;
  }
  return 0;
}

bool KRNumber::isEqualToNumber(const KRNumber* other) const {
  if (!other) return false;
  if (other == this) return true;
  // Compare in the kind that holds both values exactly; booleans count as the integers 0 and 1.
  auto isSignedKind = [](Kind kind) { return kind == Kind::Boolean || kind == Kind::Signed; };
  const KRNumber* a = this;
  const KRNumber* b = other;
  if (b->kind_ == Kind::Double && a->kind_ != Kind::Double) std::swap(a, b);
  if (a->kind_ == Kind::Double) {
    if (b->kind_ == Kind::Double) return a->doubleValue_ == b->doubleValue_;
    if (isSignedKind(b->kind_)) {
      int64_t value;
      return doubleIsSigned(a->doubleValue_, &value) && value == b->signedValue_;
    }
    uint64_t value;
    return doubleIsUnsigned(a->doubleValue_, &value) && value == b->unsignedValue_;
  }
  if (isSignedKind(a->kind_) && isSignedKind(b->kind_)) return a->signedValue_ == b->signedValue_;
  if (!isSignedKind(a->kind_) && !isSignedKind(b->kind_)) return a->unsignedValue_ == b->unsignedValue_;
  if (!isSignedKind(a->kind_)) std::swap(a, b);
  return a->signedValue_ >= 0 && static_cast<uint64_t>(a->signedValue_) == b->unsignedValue_;
}

namespace kr {
KRNumber* trueNumber() { return KRNumber::make(true).get(); }
KRNumber* falseNumber() { return KRNumber::make(false).get(); }
}  // namespace kr

namespace {

// Equal numbers hash alike: an integral value hashes as the integer it is, whatever its kind.
uint64_t numberHash(KRNumber* self) {
  int64_t signedValue;
  uint64_t unsignedValue;
  switch (self->kind()) {
    case KRNumber::Kind::Boolean:
    case KRNumber::Kind::Signed:
      return std::hash<int64_t>{}(self->longLongValue());
    case KRNumber::Kind::Unsigned:
      unsignedValue = self->unsignedLongLongValue();
      if (unsignedValue <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
        return std::hash<int64_t>{}(static_cast<int64_t>(unsignedValue));
      return std::hash<uint64_t>{}(unsignedValue);
    case KRNumber::Kind::Double:
      if (doubleIsSigned(self->doubleValue(), &signedValue)) return std::hash<int64_t>{}(signedValue);
      if (doubleIsUnsigned(self->doubleValue(), &unsignedValue)) return std::hash<uint64_t>{}(unsignedValue);
      return std::hash<double>{}(self->doubleValue());
  }
  return 0;
}

bool isEqual(KRNumber* self, KRObject* other) {
  return other == self || self->isEqualToNumber(kr::objectCast<KRNumber>(other));
}
bool isEqualToNumber(KRNumber* self, KRNumber* other) { return self->isEqualToNumber(other); }

KRString* numberDescription(KRNumber* self) {
  char text[64];
  std::to_chars_result result{text, {}};
  switch (self->kind()) {
    case KRNumber::Kind::Boolean:
      return self->boolValue() ? KR_STR("true") : KR_STR("false");
    case KRNumber::Kind::Signed:
      result = std::to_chars(text, text + sizeof text, self->longLongValue());
      break;
    case KRNumber::Kind::Unsigned:
      result = std::to_chars(text, text + sizeof text, self->unsignedLongLongValue());
      break;
    case KRNumber::Kind::Double:
      if (std::isnan(self->doubleValue())) return KR_STR("nan");
      if (std::isinf(self->doubleValue())) return self->doubleValue() > 0 ? KR_STR("inf") : KR_STR("-inf");
      result = std::to_chars(text, text + sizeof text, self->doubleValue());
      break;
  }
  return kr::autorelease(KRString::make(std::string_view(text, result.ptr - text)));
}

bool boolValue(KRNumber* self) { return self->boolValue(); }
int64_t longLongValue(KRNumber* self) { return self->longLongValue(); }
uint64_t unsignedLongLongValue(KRNumber* self) { return self->unsignedLongLongValue(); }
double doubleValue(KRNumber* self) { return self->doubleValue(); }

KRNumber* numberWithBool(KRClass*, bool value) { return value ? kr::trueNumber() : kr::falseNumber(); }
KRNumber* numberWithLongLong(KRClass*, int64_t value) { return kr::autorelease(KRNumber::make(value)); }
KRNumber* numberWithUnsignedLongLong(KRClass*, uint64_t value) { return kr::autorelease(KRNumber::make(value)); }
KRNumber* numberWithDouble(KRClass*, double value) { return kr::autorelease(KRNumber::make(value)); }

}  // namespace

KR_CLASS(KRNumber, KRObject, kr::instanceMethod<&boolValue>(sel::boolValue),
         kr::instanceMethod<&longLongValue>(sel::longLongValue),
         kr::instanceMethod<&unsignedLongLongValue>(sel::unsignedLongLongValue),
         kr::instanceMethod<&doubleValue>(sel::doubleValue), kr::instanceMethod<&isEqualToNumber>(sel::isEqualToNumber_),
         kr::instanceMethod<&isEqual>(sel::isEqual_), kr::instanceMethod<&numberHash>(sel::hash),
         kr::instanceMethod<&numberDescription>(sel::description),
         kr::classMethod<&numberWithBool>(sel::numberWithBool_),
         kr::classMethod<&numberWithLongLong>(sel::numberWithLongLong_),
         kr::classMethod<&numberWithUnsignedLongLong>(sel::numberWithUnsignedLongLong_),
         kr::classMethod<&numberWithDouble>(sel::numberWithDouble_))
