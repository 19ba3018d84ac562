// What the runtime benchmarks call: runtime classes that answer one message, the same four as
// C++ classes with a virtual function, a plain function, and the classes behind the miss,
// memory and growth figures. All are defined in BenchmarkSubjects.cpp so that no call can be
// inlined at the call sites being measured.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/KRClass.h"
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

// A class whose benchmarkValue is replaced over and over, with `methodCount` methods in all
// (the others added at run time under names of their own). Counts: 10 or 10000.
KRClass* replacementSubjectClass(int methodCount);
// Two implementations of benchmarkValue to alternate between.
KRImp replacementImplementation(int which);

// A class declared with fifty methods of its own, and a function that sends each of them once
// to `receiver` (an instance of it).
KRClass* fiftyMessageClass();
void sendFiftyMessages(KRObject* receiver);

// Classes that threads replace a method of and then send to, one per thread (index 0..3).
KRClass* growthSubjectClass(int index);

// alloc and init sent to `cls`.
kr::Strong<KRObject> makeInstance(KRClass* cls);
