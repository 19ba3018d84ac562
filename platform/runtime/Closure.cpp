#include "runtime/Closure.h"

#include "runtime/ClassDefinition.h"

KRClosureObject::~KRClosureObject() = default;

KR_CLASS(KRClosureObject, KRObject)
