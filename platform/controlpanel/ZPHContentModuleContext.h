// ZPHContentModuleContext: what the control panel tells a tile about the place it is shown in.
// The panel makes one for each tile it shows and hands it over with setContentModuleContext:;
// it carries nothing yet. Main thread only.
#pragma once

#include "runtime/KRObject.h"

class KR_EXPORT ZPHContentModuleContext : public KRObject {
  KR_OBJECT(ZPHContentModuleContext);

 protected:
  ZPHContentModuleContext() = default;
};
