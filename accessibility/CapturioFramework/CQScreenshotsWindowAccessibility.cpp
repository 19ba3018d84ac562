// CQScreenshotsWindowAccessibility: a screenshot window is never the main window for
// accessibility. Installed onto CQScreenshotsWindow; it relies on no member of the window, so it
// asks the validator nothing.
#include "accessibility/AccessibilityBundleInterface.h"
#include "accessibility/VTAccessibilitySafeCategory.h"
#include "runtime/ClassDefinition.h"
#include "toolkit/AccessibilityMessages.h"

namespace {

KRString* targetClassName(KRClass*) { return KR_STR("CQScreenshotsWindow"); }
KRClass* baseClass(KRClass*) { return VTAccessibilitySafeCategory::classObject(); }
void performValidations(KRClass*, KRObject*) {}
bool canBeConsideredAsMainWindow(KRObject*) { return false; }

}  // namespace

KR_UNTYPED_CLASS(CQScreenshotsWindowAccessibility_super, "__CQScreenshotsWindowAccessibility_super", hidden,
                 &VTAccessibilitySafeCategory::classObject)

KR_UNTYPED_CLASS(CQScreenshotsWindowAccessibility, "CQScreenshotsWindowAccessibility", hidden,
                 KR_CLASS_GETTER(CQScreenshotsWindowAccessibility_super),
                 kr::classMethod<&targetClassName>(sel::safeCategoryTargetClassName),
                 kr::classMethod<&baseClass>(sel::safeCategoryBaseClass),
                 kr::classMethod<&performValidations>(sel::_accessibilityPerformValidations_),
                 kr::instanceMethod<&canBeConsideredAsMainWindow>(sel::_accessibilityCanBeConsideredAsMainWindow))
