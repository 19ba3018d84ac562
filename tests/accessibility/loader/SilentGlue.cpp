// The executable of a fixture bundle whose glue class answers nothing the loader calls.
#include "runtime/ClassDefinition.h"

KR_UNTYPED_CLASS(QYSilentGlue, "QYSilentGlue", hidden, &KRObject::classObject)
