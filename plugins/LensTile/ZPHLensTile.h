// ZPHLensTile: the control panel's camera tile. It opens the camera app like any app-launcher
// tile, and gets the camera ready as soon as the user begins to touch it: the beginning of an
// interaction writes a trace point and asks for the camera pre-warm, before the tap that opens
// the app. A tap writes its own trace point and is then the base class's.
//
// The tile keeps no state; the control panel makes and owns it and calls it on its main thread.
#pragma once

#include <cstdint>

#include "controlpanel/ZPHAppLauncherModule.h"
#include "system/TracePoint.h"

// The tile's kernel trace codes: class 0x2B, subclass 0x90, single moments.
inline constexpr uint32_t kLensTileInteractionBeganTraceCode = kr::traceCode(0x2B, 0x90, 9);
inline constexpr uint32_t kLensTileTapTraceCode = kr::traceCode(0x2B, 0x90, 10);
static_assert(kLensTileInteractionBeganTraceCode == 0x2B900024 && kLensTileTapTraceCode == 0x2B900028);

class ZPHLensTile : public ZPHAppLauncherModule {
  KR_OBJECT(ZPHLensTile);

 public:
  void didBeginInteraction();
  void handleTapWithTouchType(int64_t touchType);

 protected:
  ZPHLensTile() = default;
};
