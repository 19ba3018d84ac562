// What the runtime benchmarks call: four runtime classes that answer one message, the same
// four as C++ classes with a virtual function, and a plain function. All are defined in
// BenchmarkSubjects.cpp so that no call can be inlined at the call sites being measured.
#pragma once

#include <cstdint>

#include "runtime/KRObject.h"
#include "runtime/Message.h"
#include "runtime/Strong.h"

KR_MESSAGE(benchmarkValue, "benchmarkValue", int64_t());

class VirtualSubject {
 public:
  virtual ~VirtualSubject() = default;
  virtual int64_t value() = 0;
};

// Four instances, each of its own class.
kr::Strong<KRObject> makeSendSubject(int classIndex);
VirtualSubject* makeVirtualSubject(int classIndex);

struct DirectSubject {
  int64_t value = 1;
};

// The direct call that the other figures are compared with.
__attribute__((noinline)) int64_t directValue(DirectSubject* subject);
