// Closures: typed, reference counted, holding what they capture until their last copy goes.
#include <gtest/gtest.h>

#include "LifecycleProbe.h"
#include "runtime/Closure.h"
#include "runtime/RootMessages.h"

// Builds closures from lambdas and checks them called directly, passed as an object through a
// send, and owning what they capture. ClosureRunner exists so that a send has a method that takes
// a closure. The ownership test counts destructions in a ProbeRecord, which is declared first and
// so outlives the probe and the closures.
KR_MESSAGE(closureTestRunWith_, "closureTestRunWith:", int32_t(KRClosure<int32_t(int32_t)>*));

namespace {
class ClosureRunner : public KRObject {
  KR_OBJECT(ClosureRunner);

 public:
  int32_t runWith(KRClosure<int32_t(int32_t)>* closure) { return (*closure)(20) + 1; }
};
}  // namespace

KR_CLASS(ClosureRunner, KRObject, kr::instanceMethod<&ClosureRunner::runWith>(sel::closureTestRunWith_))

namespace {

TEST(Closures, CallWithTheirArgumentsAndResult) {
  auto add = kr::makeClosure<int32_t(int32_t, int32_t)>([](int32_t a, int32_t b) { return a + b; });
  EXPECT_EQ((*add)(2, 3), 5);
  int32_t calls = 0;
  auto count = kr::makeClosure<void()>([&calls] { ++calls; });
  (*count)();
  (*count)();
  EXPECT_EQ(calls, 2);
  // The total is captured by value in a mutable lambda, so it lives inside the closure: 0 + 4 = 4,
  // then 4 + 5 = 9.
  auto accumulate = kr::makeClosure<int32_t(int32_t)>([total = 0](int32_t value) mutable { return total += value; });
  (*accumulate)(4);
  EXPECT_EQ((*accumulate)(5), 9) << "a closure keeps its own state between calls";
}

TEST(Closures, AreObjectsThatMethodsTakeAndCall) {
  auto doubled = kr::makeClosure<int32_t(int32_t)>([](int32_t value) { return 2 * value; });
  EXPECT_EQ(doubled->isa(), KRClosureObject::classObject());
  EXPECT_TRUE(kr::send(doubled, sel::isKindOfClass_, KRObject::classObject()));
  kr::Strong<ClosureRunner> runner = kr::create<ClosureRunner>();
  // runWith calls the closure with 20, gets 40 and adds 1.
  EXPECT_EQ(kr::send(runner, sel::closureTestRunWith_, doubled.get()), 41);
}

TEST(Closures, HoldWhatTheyCaptureUntilTheLastCopyGoes) {
  ProbeRecord record;
  kr::Strong<LifecycleProbe> probe = LifecycleProbe::make(record, "captured");
  LifecycleProbe* seen = nullptr;
  auto closure = kr::makeClosure<void()>([captured = probe, &seen] { seen = captured.get(); });
  LifecycleProbe* raw = probe.get();
  // Drops the test's own reference, so that only the capture keeps the probe alive while the count
  // is still 0.
  probe.reset();
  EXPECT_EQ(record.destroyedCount(), 0) << "the closure holds its capture strongly";
  kr::Strong<KRClosure<void()>> copy = closure;
  closure.reset();
  (*copy)();
  EXPECT_EQ(seen, raw);
  EXPECT_TRUE(seen->alive());
  EXPECT_EQ(record.destroyedCount(), 0);
  copy.reset();
  EXPECT_EQ(record.destroyedCount(), 1) << "released with the last copy";
}

TEST(Closures, ThatCaptureNothingCanLiveForTheWholeProcess) {
  static KRClosure<int32_t()>* const constant = kr::makeGlobalClosure<int32_t()>([] { return 7; });
  // This release matches no retain: the count is immortal, so the closure must still be callable
  // afterwards.
  kr::release(constant);
  EXPECT_EQ(kr::strongCount(constant), kr::kImmortal);
  EXPECT_EQ((*constant)(), 7);
}

}  // namespace
