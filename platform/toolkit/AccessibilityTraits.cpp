#include "toolkit/AccessibilityTraits.h"

uint64_t VTAccessibilityTraitNone = 0;
uint64_t VTAccessibilityTraitButton = uint64_t{1} << 0;
uint64_t VTAccessibilityTraitImage = uint64_t{1} << 2;
uint64_t VTAccessibilityTraitStaticText = uint64_t{1} << 6;
