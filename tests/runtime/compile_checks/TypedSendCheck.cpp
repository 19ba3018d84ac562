// Sends, method definitions and borrowed pointers that must not compile. The build compiles this file once per
// case, with KR_CHECK_<case> defined, and expects the compiler's refusal; the case
// KR_CHECK_WELL_TYPED is the control and must compile.
#include "base/KRString.h"
#include "runtime/ClassDefinition.h"
#include "runtime/RootMessages.h"

// The signature in the third argument is what the compiler holds method definitions and sends
// against: one int32_t in, an int32_t out.
KR_MESSAGE(checkScaled_, "checkScaled:", int32_t(int32_t));

class CheckedThing : public KRObject {
  KR_OBJECT(CheckedThing);

 public:
  int32_t scaled(int32_t factor) { return factor; }
  // Differs from scaled only in its result. A double converts to int32_t implicitly, so this shows
  // that registration wants the exact signature and not merely a convertible one.
  double scaledAsDouble(int32_t factor) { return factor; }
};

#if defined(KR_CHECK_METHOD_SIGNATURE_DIFFERS)
// Must be refused here, at the registration; the matching branch of use() is kept valid so that it
// adds no error of its own.
KR_CLASS(CheckedThing, KRObject, kr::instanceMethod<&CheckedThing::scaledAsDouble>(sel::checkScaled_))
#else
KR_CLASS(CheckedThing, KRObject, kr::instanceMethod<&CheckedThing::scaled>(sel::checkScaled_))
#endif

class CheckedPart : public CheckedThing {
  KR_OBJECT(CheckedPart);
};
#if defined(KR_CHECK_REGISTERED_UNDER_ANOTHER_BASE)
// CheckedPart derives from CheckedThing in C++, so naming KRObject as its base must be refused.
KR_CLASS(CheckedPart, KRObject)
#else
KR_CLASS(CheckedPart, CheckedThing)
#endif

int32_t use(CheckedThing* thing, KRString* text) {
#if defined(KR_CHECK_WELL_TYPED)
  // The control puts the constructs that other cases misuse to proper use, which shows that a
  // refusal there comes from the misuse and not from the setup.
  KRClass* cls = kr::send(thing, sel::class_);
  kr::Strong<KRString> named = KRString::make("x");
  // Borrowing is accepted from a named Strong, which keeps the string alive for as long as
  // borrowed is used.
  KRString* borrowed = named;
  return kr::send(thing, sel::checkScaled_, 2) + (kr::send(thing, sel::isKindOfClass_, cls) ? 1 : 0) +
         (text ? 1 : 0) + (borrowed ? 1 : 0);
#elif defined(KR_CHECK_WRONG_ARGUMENT_TYPE)
  // A KRString* stands where the control passes a KRClass*.
  return kr::send(thing, sel::isKindOfClass_, text) ? 1 : 0;
#elif defined(KR_CHECK_WRONG_ARGUMENT_COUNT)
  // The factor is left out.
  return kr::send(thing, sel::checkScaled_);
#elif defined(KR_CHECK_WRONG_RESULT_TYPE)
  // The result is an int32_t, which does not convert to a pointer.
  KRString* result = kr::send(thing, sel::checkScaled_, 2);
  return result ? 1 : 0;
#elif defined(KR_CHECK_METHOD_SIGNATURE_DIFFERS)
  return text ? 1 : 0;
#elif defined(KR_CHECK_REGISTERED_UNDER_ANOTHER_BASE)
  return text ? 1 : 0;
#elif defined(KR_CHECK_POINTER_FROM_TEMPORARY)
  // The temporary Strong goes at the end of this statement, so s would be left without a hold on
  // its string.
  KRString* s = KRString::make("x");
  return s ? 1 : 0;
#endif
}
