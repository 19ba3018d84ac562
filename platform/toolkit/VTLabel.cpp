#include "toolkit/VTLabel.h"

#include "runtime/ClassDefinition.h"
#include "toolkit/AccessibilityTraits.h"

namespace {

// A label speaks its text unless it was given a label of its own.
KRString* labelOrText(VTLabel* self) { return self->VTView::accessibilityLabel() ?: self->text(); }
// A label is an element and static text until told otherwise.
bool labelIsElement(VTLabel*) { return true; }
uint64_t labelTraits(VTLabel* self) { return self->VTView::accessibilityTraits() | VTAccessibilityTraitStaticText; }

}  // namespace

KR_CLASS(VTLabel, VTView, kr::instanceMethod<&VTLabel::text>(sel::text), kr::instanceMethod<&VTLabel::setText>(sel::setText_),
         kr::instanceMethod<&labelOrText>(sel::accessibilityLabel),
         kr::instanceMethod<&labelIsElement>(sel::isAccessibilityElement),
         kr::instanceMethod<&labelTraits>(sel::accessibilityTraits))
