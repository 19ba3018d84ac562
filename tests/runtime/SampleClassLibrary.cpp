/*
 * Fills a shared library with two classes that answer the same message differently, 42 from the
 * exported base and 43 from its subclass, so the number tells which method was reached.
 */
#include "SampleClassLibrary.h"

#include "runtime/ClassDefinition.h"

namespace {

class RuntimeSampleExported : public KRObject {
  KR_OBJECT(RuntimeSampleExported);

 public:
  int32_t answer() { return 42; }
};

class RuntimeSampleHidden : public RuntimeSampleExported {
  KR_OBJECT(RuntimeSampleHidden);

 public:
  int32_t answer() { return 43; }
};

}  // namespace

KR_EXPORTED_CLASS(RuntimeSampleExported, KRObject,
                  kr::instanceMethod<&RuntimeSampleExported::answer>(sel::sampleLibraryAnswer))
KR_CLASS(RuntimeSampleHidden, RuntimeSampleExported,
         kr::instanceMethod<&RuntimeSampleHidden::answer>(sel::sampleLibraryAnswer))
