#include "BenchmarkSubjects.h"

#include "runtime/ClassDefinition.h"
#include "runtime/RootMessages.h"

namespace {

template <int Index>
class SendSubject : public KRObject {
 public:
  int64_t value() { return value_; }

 protected:
  int64_t value_ = Index + 1;
};

#define BENCHMARK_SEND_SUBJECT(Index)                  \
  class SendSubject##Index : public SendSubject<Index> { \
    KR_OBJECT(SendSubject##Index);                     \
  };
BENCHMARK_SEND_SUBJECT(0)
BENCHMARK_SEND_SUBJECT(1)
BENCHMARK_SEND_SUBJECT(2)
BENCHMARK_SEND_SUBJECT(3)
#undef BENCHMARK_SEND_SUBJECT

template <int Index>
class VirtualSubjectOf final : public VirtualSubject {
 public:
  int64_t value() override { return value_; }

 private:
  int64_t value_ = Index + 1;
};

}  // namespace

KR_CLASS(SendSubject0, KRObject, kr::instanceMethod<&SendSubject0::value>(sel::benchmarkValue))
KR_CLASS(SendSubject1, KRObject, kr::instanceMethod<&SendSubject1::value>(sel::benchmarkValue))
KR_CLASS(SendSubject2, KRObject, kr::instanceMethod<&SendSubject2::value>(sel::benchmarkValue))
KR_CLASS(SendSubject3, KRObject, kr::instanceMethod<&SendSubject3::value>(sel::benchmarkValue))

kr::Strong<KRObject> makeSendSubject(int classIndex) {
  switch (classIndex & 3) {
    case 0: return kr::create<SendSubject0>();
    case 1: return kr::create<SendSubject1>();
    case 2: return kr::create<SendSubject2>();
    default: return kr::create<SendSubject3>();
  }
}

VirtualSubject* makeVirtualSubject(int classIndex) {
  switch (classIndex & 3) {
    case 0: return new VirtualSubjectOf<0>;
    case 1: return new VirtualSubjectOf<1>;
    case 2: return new VirtualSubjectOf<2>;
    default: return new VirtualSubjectOf<3>;
  }
}

int64_t directValue(DirectSubject* subject) { return subject->value; }
