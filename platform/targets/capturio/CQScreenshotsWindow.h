// CQScreenshotsWindow: the window in which the Capturio screenshot library shows a screenshot
// being edited. Part of the Capturio module; it adds nothing to the toolkit's window, so as the
// key window it is a candidate for the main window. Windows belong to the interface thread.
#pragma once

#include "toolkit/VTWindow.h"

class KR_EXPORT CQScreenshotsWindow : public VTWindow {
  KR_OBJECT(CQScreenshotsWindow);

 protected:
  CQScreenshotsWindow() = default;
};
