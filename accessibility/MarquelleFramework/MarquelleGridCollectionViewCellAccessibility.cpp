// MarquelleGridCollectionViewCellAccessibility: makes each grid cell one accessibility element that
// acts as a button and is labelled from its title label. Installed onto
// MarquelleGridCollectionViewCell, so its instance methods run with a grid cell as receiver.
#include "accessibility/AccessibilityBundleInterface.h"
#include "accessibility/QYValidator.h"
#include "accessibility/VTAccessibilitySafeCategory.h"
#include "runtime/ClassDefinition.h"
#include "runtime/Send.h"
#include "toolkit/AccessibilityMessages.h"
#include "toolkit/AccessibilityTraits.h"

KR_DECLARE_CLASS_GETTER(MarquelleGridCollectionViewCellAccessibility);

namespace {

KRString* targetClassName(KRClass*) { return KR_STR("MarquelleGridCollectionViewCell"); }
KRClass* baseClass(KRClass*) { return VTAccessibilitySafeCategory::classObject(); }

void performValidations(KRClass*, KRObject* validator) {
  kr::send(validator, sel::validateClass_hasInstanceVariable_withType_, KR_STR("MarquelleGridCollectionViewCell"),
           KR_STR("_titleLabel"), "VTLabel");
}

bool isAccessibilityElement(KRObject*) { return true; }

// The label reader's answer, handed on as it came.
KRString* accessibilityLabel(KRObject* self) {
  return kr::send(self, sel::_accessibilityStringForLabelKeyValues_, KR_STR("_titleLabel"));
}

uint64_t accessibilityTraits(KRObject* self) {
  uint64_t inherited =
      kr::sendSuper(self, KR_CLASS_GETTER(MarquelleGridCollectionViewCellAccessibility)(), sel::accessibilityTraits);
  return inherited | VTAccessibilityTraitButton;
}

}  // namespace

KR_UNTYPED_CLASS(MarquelleGridCollectionViewCellAccessibility_super,
                 "__MarquelleGridCollectionViewCellAccessibility_super", hidden,
                 &VTAccessibilitySafeCategory::classObject)

KR_UNTYPED_CLASS(MarquelleGridCollectionViewCellAccessibility, "MarquelleGridCollectionViewCellAccessibility", hidden,
                 KR_CLASS_GETTER(MarquelleGridCollectionViewCellAccessibility_super),
                 kr::classMethod<&targetClassName>(sel::safeCategoryTargetClassName),
                 kr::classMethod<&baseClass>(sel::safeCategoryBaseClass),
                 kr::classMethod<&performValidations>(sel::_accessibilityPerformValidations_),
                 kr::instanceMethod<&isAccessibilityElement>(sel::isAccessibilityElement),
                 kr::instanceMethod<&accessibilityLabel>(sel::accessibilityLabel),
                 kr::instanceMethod<&accessibilityTraits>(sel::accessibilityTraits))
