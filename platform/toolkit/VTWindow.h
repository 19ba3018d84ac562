// VTWindow: the view at the root of a screen's hierarchy.
//
// Assistive technology asks a window whether it may be treated as the main window
// (_accessibilityCanBeConsideredAsMainWindow); a window says yes while it is the key window,
// which a new window is.
#pragma once

#include "toolkit/VTView.h"

KR_MESSAGE(isKeyWindow, "isKeyWindow", bool());
KR_MESSAGE(setKeyWindow_, "setKeyWindow:", void(bool));

class KR_EXPORT VTWindow : public VTView {
  KR_OBJECT(VTWindow);

 public:
  bool isKeyWindow() const { return keyWindow_; }
  void setKeyWindow(bool key) { keyWindow_ = key; }

 protected:
  VTWindow() = default;

 private:
  bool keyWindow_ = true;
};
