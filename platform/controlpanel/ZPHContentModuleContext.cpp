/*
 * Registers the context class with the runtime, directly under KRObject and without methods.
 */
#include "controlpanel/ZPHContentModuleContext.h"

#include "runtime/ClassDefinition.h"

KR_CLASS(ZPHContentModuleContext, KRObject)
