// QYVoicePrefsGlue: hands the validation manager the closures that validate and install the
// override of the preference screen's action cells. Initialises once, through a once-only
// guard, even when calls overlap; it has no instances.
#pragma once

#include "runtime/KRClass.h"

class QYVoicePrefsGlue : public KRObject {
  KR_OBJECT(QYVoicePrefsGlue);

 public:
  static void accessibilityInitializeBundle(KRClass* self);
};
