// A principal class for the runtime's tests, with request methods of every argument kind.
#pragma once

#include "base/KRString.h"
#include "runtime/Autorelease.h"
#include "runtime/Closure.h"
#include "runtime/KRObject.h"
#include "runtime/Message.h"
#include "runtime/Strong.h"
#include "base/Geometry.h"

KR_MESSAGE(serviceTestEcho_, "serviceTestEcho:", KRObject*(KRObject*));
KR_MESSAGE(serviceTestLength_, "serviceTestLength:", uint64_t(KRString*));
KR_MESSAGE(serviceTestNegate_, "serviceTestNegate:", bool(bool));
KR_MESSAGE(serviceTestNarrow_, "serviceTestNarrow:", int32_t(int32_t));
KR_MESSAGE(serviceTestHalve_, "serviceTestHalve:", double(double));
KR_MESSAGE(serviceTestGrow_, "serviceTestGrow:", KRSize(KRSize));
KR_MESSAGE(serviceTestSelf, "serviceTestSelf", KRObject*());
KR_MESSAGE(serviceTestCall_with_, "serviceTestCall:with:", void(KRClosure<void(KRString*)>*, KRString*));
KR_MESSAGE(serviceTestMissing, "serviceTestMissing", void());
KR_MESSAGE(serviceTestRetyped, "serviceTestRetyped", void());
KR_MESSAGE(serviceTestClassName, "serviceTestClassName", KRString*());
KR_MESSAGE(serviceTestNowAndLater_, "serviceTestNowAndLater:", void(KRString*));
KR_MESSAGE(serviceTestMakeAnother, "serviceTestMakeAnother", KRObject*());

extern int othersAlive;

extern int principalsMade;

class ServiceTestPrincipal : public KRObject {
  KR_OBJECT(ServiceTestPrincipal);

 public:
  KRObject* init() {
    ++principalsMade;
    return this;
  }
  KRObject* echo(KRObject* value) { return kr::retainAutorelease(value); }
  uint64_t length(KRString* text) { return text ? text->text().size() : 0; }
  bool negate(bool value) { return !value; }
  int32_t narrow(int32_t value) { return value; }
  double halve(double value) { return value / 2; }
  KRSize grow(KRSize size) { return {size.width * 2, size.height * 2}; }
  KRObject* self() { return this; }
  // A new object of the class that nothing in the program keeps, autoreleased.
  KRObject* makeAnother();
  void call(KRClosure<void(KRString*)>* closure, KRString* text) { (*closure)(text); }
  static KRString* className(KRClass*) { return KR_STR("ServiceTestPrincipal"); }
  // Posts "testNow" at once and "testLater" from the main run loop, later.
  void nowAndLater(KRString* text);
};

// A class that hosts may have made from a description, whose setter takes a string.
KR_MESSAGE(setServiceTestLabel_, "setLabel:", void(KRString*));
class ServiceTestIntent : public KRObject {
  KR_OBJECT(ServiceTestIntent);

 public:
  void setLabel(KRString* label) { label_ = label; }

 private:
  kr::Strong<KRString> label_;
};

class ServiceTestRefusing : public KRObject {
  KR_OBJECT(ServiceTestRefusing);

 public:
  KRObject* init() { return nullptr; }
};


