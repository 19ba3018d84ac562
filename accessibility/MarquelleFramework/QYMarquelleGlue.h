// QYMarquelleGlue: hands the validation manager the closures that validate and install the grid
// cells' override. Initialises on the first call only; its glue instance, kept in the exported
// _Failover, marks the bundle initialised. Calls must not overlap.
#pragma once

#include "runtime/KRClass.h"

// The glue instance once the bundle is initialised, zero until then: a strong hold, never given
// up. Other code of the process finds it by this name.
extern "C" KR_EXPORT KRObject* _Failover;

class QYMarquelleGlue : public KRObject {
  KR_OBJECT(QYMarquelleGlue);

 public:
  // Always null: the bundle names no further bundles.
  static KRObject* accessibilityBundles(KRClass* self);
  static void accessibilityInitializeBundle(KRClass* self);

 protected:
  QYMarquelleGlue() = default;
};
