/*
 * Supplies the receivers and method implementations that the runtime benchmarks exercise. The
 * small runtime classes and their virtual counterparts return a stored number, and factory
 * functions hand them out by index. Replacement classes are filled up with extra methods at run
 * time, on first request. One macro list drives the fifty-message class: it is expanded to declare
 * the messages, to register their methods and to send them, which keeps the three in step.
 */
#include "BenchmarkSubjects.h"

#include <string>

#include "runtime/ClassDefinition.h"
#include "runtime/Introspection.h"
#include "runtime/RootMessages.h"

// Lists 0 to 48 and leaves 49 to the user of the macro, because TABLE_METHOD ends in a comma and
// the last argument of KR_CLASS must not.
#define FIFTY_MESSAGES_BUT_LAST(X)                                                                              \
  X(0) X(1) X(2) X(3) X(4) X(5) X(6) X(7) X(8) X(9) X(10) X(11) X(12) X(13) X(14) X(15) X(16) X(17) X(18) X(19) \
  X(20) X(21) X(22) X(23) X(24) X(25) X(26) X(27) X(28) X(29) X(30) X(31) X(32) X(33) X(34) X(35) X(36) X(37)   \
  X(38) X(39) X(40) X(41) X(42) X(43) X(44) X(45) X(46) X(47) X(48)
#define DECLARE_TABLE_MESSAGE(n) KR_MESSAGE(tableMessage##n, "tableMessage" #n, int64_t());
FIFTY_MESSAGES_BUT_LAST(DECLARE_TABLE_MESSAGE)
DECLARE_TABLE_MESSAGE(49)

namespace {

// Classes 0 to 3 answer 1 to 4. Subjects declared with the same Index share one instantiation of
// value(), yet each is a runtime class with its own methods, so replacing a method in one leaves
// the others alone.
template <int Index>
class SendSubject : public KRObject {
 public:
  int64_t value() { return value_; }

 protected:
  int64_t value_ = Index + 1;
};

#define BENCHMARK_SEND_SUBJECT(Name, Index)    \
  class Name : public SendSubject<Index> { \
    KR_OBJECT(Name);                       \
  };
BENCHMARK_SEND_SUBJECT(SendSubject0, 0)
BENCHMARK_SEND_SUBJECT(SendSubject1, 1)
BENCHMARK_SEND_SUBJECT(SendSubject2, 2)
BENCHMARK_SEND_SUBJECT(SendSubject3, 3)
BENCHMARK_SEND_SUBJECT(ReplacementSubject10, 0)
BENCHMARK_SEND_SUBJECT(ReplacementSubject10000, 0)
BENCHMARK_SEND_SUBJECT(GrowthSubject0, 0)
BENCHMARK_SEND_SUBJECT(GrowthSubject1, 1)
BENCHMARK_SEND_SUBJECT(GrowthSubject2, 2)
BENCHMARK_SEND_SUBJECT(GrowthSubject3, 3)
#undef BENCHMARK_SEND_SUBJECT

class FiftyMessages : public KRObject {
  KR_OBJECT(FiftyMessages);
};

// A free function serves as a method by taking the receiver as its first parameter. Each Index
// instantiates its own function, so the fifty messages have fifty implementations.
template <int Index>
int64_t tableValue(FiftyMessages*) {
  return Index;
}

// Mirrors SendSubject, loading the same numbers from a member, so that virtual calls and sends do
// like work once they reach the target.
template <int Index>
class VirtualSubjectOf final : public VirtualSubject {
 public:
  int64_t value() override { return value_; }

 private:
  int64_t value_ = Index + 1;
};

// The results 10 and 11 differ from each other and from the 1 that the declared method returns, so
// a send shows which implementation it reached.
int64_t replacedValue0(KRObject*) { return 10; }
int64_t replacedValue1(KRObject*) { return 11; }

}  // namespace

KR_CLASS(SendSubject0, KRObject, kr::instanceMethod<&SendSubject0::value>(sel::benchmarkValue))
KR_CLASS(SendSubject1, KRObject, kr::instanceMethod<&SendSubject1::value>(sel::benchmarkValue))
KR_CLASS(SendSubject2, KRObject, kr::instanceMethod<&SendSubject2::value>(sel::benchmarkValue))
KR_CLASS(SendSubject3, KRObject, kr::instanceMethod<&SendSubject3::value>(sel::benchmarkValue))
KR_CLASS(ReplacementSubject10, KRObject, kr::instanceMethod<&ReplacementSubject10::value>(sel::benchmarkValue))
KR_CLASS(ReplacementSubject10000, KRObject, kr::instanceMethod<&ReplacementSubject10000::value>(sel::benchmarkValue))
KR_CLASS(GrowthSubject0, KRObject, kr::instanceMethod<&GrowthSubject0::value>(sel::benchmarkValue))
KR_CLASS(GrowthSubject1, KRObject, kr::instanceMethod<&GrowthSubject1::value>(sel::benchmarkValue))
KR_CLASS(GrowthSubject2, KRObject, kr::instanceMethod<&GrowthSubject2::value>(sel::benchmarkValue))
KR_CLASS(GrowthSubject3, KRObject, kr::instanceMethod<&GrowthSubject3::value>(sel::benchmarkValue))

#define TABLE_METHOD(n) kr::instanceMethod<&tableValue<n>>(sel::tableMessage##n),
KR_CLASS(FiftyMessages, KRObject, FIFTY_MESSAGES_BUT_LAST(TABLE_METHOD) kr::instanceMethod<&tableValue<49>>(sel::tableMessage49))
#undef TABLE_METHOD

kr::Strong<KRObject> makeSendSubject(int classIndex) {
  // The mask wraps any index into 0 to 3: 5 & 3 is 1, which gives SendSubject1. The default case
  // stands for 3.
  switch (classIndex & 3) {
    case 0: return kr::create<SendSubject0>();
    case 1: return kr::create<SendSubject1>();
    case 2: return kr::create<SendSubject2>();
    default: return kr::create<SendSubject3>();
  }
}

// The caller owns the returned object and must delete it; the base class's virtual destructor
// makes that valid through this pointer.
VirtualSubject* makeVirtualSubject(int classIndex) {
  switch (classIndex & 3) {
    case 0: return new VirtualSubjectOf<0>;
    case 1: return new VirtualSubjectOf<1>;
    case 2: return new VirtualSubjectOf<2>;
    default: return new VirtualSubjectOf<3>;
  }
}

int64_t directValue(DirectSubject* subject) { return subject->value; }

KRClass* replacementSubjectClass(int methodCount) {
  // Counts up to 10 share the small class and larger ones the other. Each class is filled once, so
  // the first count asked of it settles how many methods it has.
  KRClass* cls = methodCount <= 10 ? ReplacementSubject10::classObject() : ReplacementSubject10000::classObject();
  static bool filled[2] = {false, false};
  bool& done = filled[methodCount <= 10 ? 0 : 1];
  if (!done) {
    done = true;
    // Starts at 1 because benchmarkValue is already one of the methods: a count of 10 adds
    // replacementFiller10_1 to replacementFiller10_9.
    for (int i = 1; i < methodCount; ++i)
      kr::setMethod(cls, kr::selectorNamed("replacementFiller" + std::to_string(methodCount) + "_" + std::to_string(i)),
                    reinterpret_cast<KRImp>(&replacedValue0), sel::benchmarkValue.types());
  }
  return cls;
}

KRImp replacementImplementation(int which) {
  return which ? reinterpret_cast<KRImp>(&replacedValue1) : reinterpret_cast<KRImp>(&replacedValue0);
}

KRClass* fiftyMessageClass() { return FiftyMessages::classObject(); }

void sendFiftyMessages(KRObject* receiver) {
#define SEND_TABLE_MESSAGE(n) kr::send(receiver, sel::tableMessage##n);
  FIFTY_MESSAGES_BUT_LAST(SEND_TABLE_MESSAGE)
  SEND_TABLE_MESSAGE(49)
#undef SEND_TABLE_MESSAGE
}

KRClass* growthSubjectClass(int index) {
  switch (index & 3) {
    case 0: return GrowthSubject0::classObject();
    case 1: return GrowthSubject1::classObject();
    case 2: return GrowthSubject2::classObject();
    default: return GrowthSubject3::classObject();
  }
}

kr::Strong<KRObject> makeInstance(KRClass* cls) {
  // The object from alloc is what gets returned; init's own result is not used, so cls needs an
  // init that returns its receiver.
  kr::Strong<KRObject> object = kr::send(cls, sel::alloc);
  kr::send(object, sel::init);
  return object;
}
