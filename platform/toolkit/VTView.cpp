#include "toolkit/VTView.h"

#include "system/Effect.h"
#include "runtime/ClassDefinition.h"

void VTView::setNeedsLayout() {
  ++layoutRequests_;
  needsLayout_ = true;
  kr::postEffect("layoutRequest", [&] { return nlohmann::json{{"view", kr::objectReference(this)}}; });
}

KR_CLASS(VTView, KRObject, kr::instanceMethod<&VTView::setNeedsLayout>(sel::setNeedsLayout),
         kr::instanceMethod<&VTView::needsLayout>(sel::needsLayout),
         kr::instanceMethod<&VTView::layoutIfNeeded>(sel::layoutIfNeeded), kr::instanceMethod<&VTView::frame>(sel::frame),
         kr::instanceMethod<&VTView::setFrame>(sel::setFrame_),
         kr::instanceMethod<&VTView::isAccessibilityElement>(sel::isAccessibilityElement),
         kr::instanceMethod<&VTView::setIsAccessibilityElement>(sel::setIsAccessibilityElement_),
         kr::instanceMethod<&VTView::accessibilityLabel>(sel::accessibilityLabel),
         kr::instanceMethod<&VTView::setAccessibilityLabel>(sel::setAccessibilityLabel_),
         kr::instanceMethod<&VTView::accessibilityValue>(sel::accessibilityValue),
         kr::instanceMethod<&VTView::setAccessibilityValue>(sel::setAccessibilityValue_),
         kr::instanceMethod<&VTView::accessibilityTraits>(sel::accessibilityTraits),
         kr::instanceMethod<&VTView::setAccessibilityTraits>(sel::setAccessibilityTraits_))
