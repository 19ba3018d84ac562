// AssistantActionDonationCellAccessibility: makes each action cell one accessibility element that
// acts as a button and speaks the label and value of its card view. Installed onto
// AssistantActionDonationCell, so its instance methods run with an action cell as receiver.
#include "accessibility/AccessibilityBundleInterface.h"
#include "accessibility/QYValidator.h"
#include "accessibility/VTAccessibilitySafeCategory.h"
#include "runtime/Autorelease.h"
#include "runtime/ClassDefinition.h"
#include "runtime/RootMessages.h"
#include "runtime/Send.h"
#include "toolkit/AccessibilityMessages.h"
#include "toolkit/AccessibilityTraits.h"

KR_DECLARE_CLASS_GETTER(AssistantActionDonationCellAccessibility);

namespace {

KRString* targetClassName(KRClass*) { return KR_STR("AssistantActionDonationCell"); }
KRClass* baseClass(KRClass*) { return VTAccessibilitySafeCategory::classObject(); }

void performValidations(KRClass*, KRObject* validator) {
  kr::send(validator, sel::validateClass_hasInstanceMethod_withFullSignature_, KR_STR("AssistantActionDonationCell"),
           KR_STR("cardView"), "@", kNullTypeCode);
}

bool isAccessibilityElement(KRObject*) { return true; }

// The card view's own answer for `message`; the cell's inherited one is never consulted. The
// key-based reader may hand back an object that is not a view (another version of the module):
// one that does not answer the message has no label or value to give, and the answer is null.
KRString* cardViewAnswer(KRObject* cell, const kr::Message<KRString*()>& message) {
  kr::Strong<KRObject> cardView = kr::send(cell, sel::safeValueForKey_, KR_STR("cardView"));
  kr::Strong<KRString> answer;
  if (kr::send(cardView, sel::respondsToSelector_, message.selector())) answer = kr::send(cardView, message);
  cardView.reset();
  return kr::autorelease(std::move(answer));
}

KRString* accessibilityLabel(KRObject* self) { return cardViewAnswer(self, sel::accessibilityLabel); }
KRString* accessibilityValue(KRObject* self) { return cardViewAnswer(self, sel::accessibilityValue); }

uint64_t accessibilityTraits(KRObject* self) {
  uint64_t inherited =
      kr::sendSuper(self, KR_CLASS_GETTER(AssistantActionDonationCellAccessibility)(), sel::accessibilityTraits);
  return inherited | VTAccessibilityTraitButton;
}

}  // namespace

KR_UNTYPED_CLASS(AssistantActionDonationCellAccessibility_super, "__AssistantActionDonationCellAccessibility_super",
                 hidden, &VTAccessibilitySafeCategory::classObject)

KR_UNTYPED_CLASS(AssistantActionDonationCellAccessibility, "AssistantActionDonationCellAccessibility", hidden,
                 KR_CLASS_GETTER(AssistantActionDonationCellAccessibility_super),
                 kr::classMethod<&targetClassName>(sel::safeCategoryTargetClassName),
                 kr::classMethod<&baseClass>(sel::safeCategoryBaseClass),
                 kr::classMethod<&performValidations>(sel::_accessibilityPerformValidations_),
                 kr::instanceMethod<&isAccessibilityElement>(sel::isAccessibilityElement),
                 kr::instanceMethod<&accessibilityLabel>(sel::accessibilityLabel),
                 kr::instanceMethod<&accessibilityValue>(sel::accessibilityValue),
                 kr::instanceMethod<&accessibilityTraits>(sel::accessibilityTraits))
