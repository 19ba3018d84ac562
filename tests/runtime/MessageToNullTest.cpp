// A message to null does nothing and yields the zero of its result type.
#include <gtest/gtest.h>

#include <cstring>
#include <string_view>

#include "runtime/ClassDefinition.h"
#include "runtime/RootMessages.h"

namespace {
// Large enough to come back through memory rather than registers.
struct NullTestRect {
  double x, y, width, height;
  static constexpr std::string_view kTypeEncoding = "{NullTestRect=dddd}";
};
}  // namespace

KR_MESSAGE(nullTestVoid, "nullTestVoid", void());
KR_MESSAGE(nullTestBool, "nullTestBool", bool());
KR_MESSAGE(nullTestInt32, "nullTestInt32", int32_t());
KR_MESSAGE(nullTestUInt64, "nullTestUInt64", uint64_t());
KR_MESSAGE(nullTestDouble, "nullTestDouble", double());
KR_MESSAGE(nullTestObject, "nullTestObject", KRObject*());
KR_MESSAGE(nullTestStrong, "nullTestStrong", kr::Strong<KRObject>());
KR_MESSAGE(nullTestRect_, "nullTestRect:", NullTestRect(int32_t));

namespace {

// Answers every message with something that is not zero, and counts the calls.
class NullTestAnswerer : public KRObject {
  KR_OBJECT(NullTestAnswerer);

 public:
  static inline int calls = 0;
  void answerVoid() { ++calls; }
  bool answerBool() { return ++calls, true; }
  int32_t answerInt32() { return ++calls, -7; }
  uint64_t answerUInt64() { return ++calls, 0xFFFFFFFFFFull + 1; }
  double answerDouble() { return ++calls, 2.5; }
  KRObject* answerObject() { return ++calls, this; }
  kr::Strong<KRObject> answerStrong() { return ++calls, kr::Strong<KRObject>(this); }
  NullTestRect answerRect(int32_t scale) { return ++calls, NullTestRect{1.0 * scale, 2, 3, 4}; }
};

}  // namespace

KR_CLASS(NullTestAnswerer, KRObject, kr::instanceMethod<&NullTestAnswerer::answerVoid>(sel::nullTestVoid),
         kr::instanceMethod<&NullTestAnswerer::answerBool>(sel::nullTestBool),
         kr::instanceMethod<&NullTestAnswerer::answerInt32>(sel::nullTestInt32),
         kr::instanceMethod<&NullTestAnswerer::answerUInt64>(sel::nullTestUInt64),
         kr::instanceMethod<&NullTestAnswerer::answerDouble>(sel::nullTestDouble),
         kr::instanceMethod<&NullTestAnswerer::answerObject>(sel::nullTestObject),
         kr::instanceMethod<&NullTestAnswerer::answerStrong>(sel::nullTestStrong),
         kr::instanceMethod<&NullTestAnswerer::answerRect>(sel::nullTestRect_))

namespace {

// One row per result kind: the message, and how to tell its zero.
template <class R>
struct ResultKind;
template <>
struct ResultKind<void> {
  static void send(KRObject* receiver) { kr::send(receiver, sel::nullTestVoid); }
};
template <class R, const kr::Message<R()>& M>
struct ScalarKind {
  static R send(KRObject* receiver) { return kr::send(receiver, M); }
  static bool isZero(R value) { return value == R{}; }
};
template <>
struct ResultKind<bool> : ScalarKind<bool, sel::nullTestBool> {};
template <>
struct ResultKind<int32_t> : ScalarKind<int32_t, sel::nullTestInt32> {};
template <>
struct ResultKind<uint64_t> : ScalarKind<uint64_t, sel::nullTestUInt64> {};
template <>
struct ResultKind<double> : ScalarKind<double, sel::nullTestDouble> {};
template <>
struct ResultKind<KRObject*> : ScalarKind<KRObject*, sel::nullTestObject> {};
template <>
struct ResultKind<kr::Strong<KRObject>> {
  static kr::Strong<KRObject> send(KRObject* receiver) { return kr::send(receiver, sel::nullTestStrong); }
  static bool isZero(const kr::Strong<KRObject>& value) { return value.get() == nullptr; }
};
template <>
struct ResultKind<NullTestRect> {
  static NullTestRect send(KRObject* receiver) { return kr::send(receiver, sel::nullTestRect_, 9); }
  static bool isZero(const NullTestRect& value) {
    static constexpr NullTestRect zero{};
    return std::memcmp(&value, &zero, sizeof zero) == 0;
  }
};

template <class R>
class MessageToNull : public testing::Test {
 protected:
  void SetUp() override { NullTestAnswerer::calls = 0; }
};

using ResultKinds =
    testing::Types<void, bool, int32_t, uint64_t, double, KRObject*, kr::Strong<KRObject>, NullTestRect>;
TYPED_TEST_SUITE(MessageToNull, ResultKinds);

TYPED_TEST(MessageToNull, DoesNothingAndYieldsZero) {
  using Kind = ResultKind<TypeParam>;
  if constexpr (std::is_void_v<TypeParam>) {
    Kind::send(nullptr);
  } else {
    EXPECT_TRUE(Kind::isZero(Kind::send(nullptr)));
  }
  EXPECT_EQ(NullTestAnswerer::calls, 0);

  // The same send to a live receiver runs the method; for values, something other than zero.
  kr::Strong<NullTestAnswerer> answerer = kr::create<NullTestAnswerer>();
  if constexpr (std::is_void_v<TypeParam>) {
    Kind::send(answerer);
  } else {
    EXPECT_FALSE(Kind::isZero(Kind::send(answerer)));
  }
  EXPECT_EQ(NullTestAnswerer::calls, 1);
}

TEST(MessageToNull, YieldsZeroForEveryFormOfNullReceiver) {
  kr::Strong<NullTestAnswerer> emptyStrong;
  NullTestAnswerer* emptyPointer = nullptr;
  EXPECT_EQ(kr::send(emptyStrong, sel::nullTestInt32), 0);
  EXPECT_EQ(kr::send(emptyPointer, sel::nullTestInt32), 0);
  EXPECT_EQ(kr::send(nullptr, sel::nullTestInt32), 0);
  EXPECT_EQ(kr::send(static_cast<KRClass*>(nullptr), sel::alloc).get(), nullptr);
  EXPECT_EQ(kr::sendSuper(emptyPointer, NullTestAnswerer::classObject(), sel::hash), 0u);
  EXPECT_EQ(kr::sendSuper(emptyPointer, sel::hash), 0u);
}

}  // namespace
