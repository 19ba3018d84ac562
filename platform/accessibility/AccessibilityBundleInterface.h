// What the accessibility runtime calls on the classes of an accessibility bundle.
//
// A bundle has one glue class, whose class method accessibilityInitializeBundle the loader
// calls once the bundle is in the process, and one override class, which names its target
// class and its base and states the target's members it relies on to a validator.
//
//   glue:     accessibilityInitializeBundle, and optionally accessibilityBundles
//   override: safeCategoryTargetClassName, safeCategoryBaseClass, _accessibilityPerformValidations:
//
// The validator argument is a QYValidator (QYValidator.h); it is typed as a plain object here
// because an override must not rely on more than the two validate messages.
#pragma once

#include "base/KRString.h"
#include "runtime/KRClass.h"
#include "runtime/Message.h"

// Class methods of a glue class.
KR_MESSAGE(accessibilityInitializeBundle, "accessibilityInitializeBundle", void());
KR_MESSAGE(accessibilityBundles, "accessibilityBundles", KRObject*());

// Class methods of an override class.
KR_MESSAGE(safeCategoryTargetClassName, "safeCategoryTargetClassName", KRString*());
KR_MESSAGE(safeCategoryBaseClass, "safeCategoryBaseClass", KRClass*());
KR_MESSAGE(_accessibilityPerformValidations_, "_accessibilityPerformValidations:", void(KRObject* validator));
