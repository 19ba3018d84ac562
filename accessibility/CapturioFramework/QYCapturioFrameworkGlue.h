// QYCapturioFrameworkGlue: hands the validation manager the closures that validate and install
// the screenshot window's override, and is the class through which the bundle finds its own
// resources (AccessibilityLocalizedString.h). Initialises on the first call only; the bundle's
// glue instance marks it initialised. Calls must not overlap.
#pragma once

#include "runtime/KRClass.h"

class QYCapturioFrameworkGlue : public KRObject {
  KR_OBJECT(QYCapturioFrameworkGlue);

 public:
  static void accessibilityInitializeBundle(KRClass* self);

 protected:
  QYCapturioFrameworkGlue() = default;
};
