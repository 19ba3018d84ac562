/*
 * Defines the window's runtime class as a VTWindow with no messages of its own.
 */
#include "targets/capturio/CQScreenshotsWindow.h"

#include "runtime/ClassDefinition.h"

KR_CLASS(CQScreenshotsWindow, VTWindow)
