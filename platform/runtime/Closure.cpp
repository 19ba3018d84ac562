#include "runtime/Closure.h"

#include "runtime/ClassDefinition.h"

KR_CLASS(KRClosureObject, KRObject)
