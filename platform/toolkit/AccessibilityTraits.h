// Accessibility traits: an unsigned 64-bit set of flags that tells assistive technology what
// an element is and how it behaves.
//
// The values are variables of the toolkit, not compile-time constants: callers read them at
// each use (and tests may change them for a while).
#pragma once

#include <cstdint>

#include "runtime/Export.h"

extern "C" {
KR_EXPORT extern uint64_t VTAccessibilityTraitNone;
// The element acts as a button.
KR_EXPORT extern uint64_t VTAccessibilityTraitButton;
KR_EXPORT extern uint64_t VTAccessibilityTraitStaticText;
KR_EXPORT extern uint64_t VTAccessibilityTraitImage;
}
