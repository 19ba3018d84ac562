// RQCapturePrewarm: asks the camera to get ready for the app with the given identifier, so that
// the app finds it ready when it opens. The request is the whole effect; nothing is answered.
//
// Our camera has no hardware to wake: each request is recorded as the effect "capturePrewarm"
// ({"bundleIdentifier": "<identifier>" or null}, system/Effect.h) and logged at the default
// level to com.quorvane.capture:prewarm. A null identifier is a request too, recorded as null.
// Any thread may ask.
#pragma once

#include "base/KRString.h"
#include "runtime/Export.h"

KR_EXPORT void RQCapturePrewarm(KRString* bundleIdentifier);
