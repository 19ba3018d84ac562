// VTView: a rectangle on screen that lays itself out and describes itself to assistive technology.
//
// A view counts the layout requests it receives (setNeedsLayout) so that hosts and tests can see
// which view was asked; layoutIfNeeded answers them. Its accessibility answers are what was set,
// or the defaults: not an element, no label, no value, no traits. Views belong to the thread
// that drives the interface; they are not shared between threads.
#pragma once

#include <cstdint>

#include "base/KRString.h"
#include "runtime/KRObject.h"
#include "runtime/Message.h"
#include "runtime/Strong.h"
#include "toolkit/AccessibilityMessages.h"
#include "base/Geometry.h"

KR_MESSAGE(setNeedsLayout, "setNeedsLayout", void());
KR_MESSAGE(needsLayout, "needsLayout", bool());
KR_MESSAGE(layoutIfNeeded, "layoutIfNeeded", void());
KR_MESSAGE(frame, "frame", KRRect());
KR_MESSAGE(setFrame_, "setFrame:", void(KRRect));

class KR_EXPORT VTView : public KRObject {
  KR_OBJECT(VTView);

 public:
  // Also posts a "layoutRequest" effect, so that the host of an extension sees the request.
  void setNeedsLayout();
  bool needsLayout() const { return needsLayout_; }
  void layoutIfNeeded() { needsLayout_ = false; }
  KRRect frame() const { return frame_; }
  void setFrame(KRRect frame) { frame_ = frame; }

  bool isAccessibilityElement() const { return isAccessibilityElement_; }
  void setIsAccessibilityElement(bool value) { isAccessibilityElement_ = value; }
  KRString* accessibilityLabel() const { return accessibilityLabel_; }
  void setAccessibilityLabel(KRString* label) { accessibilityLabel_ = label; }
  KRString* accessibilityValue() const { return accessibilityValue_; }
  void setAccessibilityValue(KRString* value) { accessibilityValue_ = value; }
  uint64_t accessibilityTraits() const { return accessibilityTraits_; }
  void setAccessibilityTraits(uint64_t traits) { accessibilityTraits_ = traits; }

  // How many layout requests this view has received in its life.
  int layoutRequests() const { return layoutRequests_; }

 protected:
  VTView() = default;

 private:
  KRRect frame_;
  bool needsLayout_ = false;
  int layoutRequests_ = 0;
  bool isAccessibilityElement_ = false;
  kr::Strong<KRString> accessibilityLabel_;
  kr::Strong<KRString> accessibilityValue_;
  uint64_t accessibilityTraits_ = 0;
};
