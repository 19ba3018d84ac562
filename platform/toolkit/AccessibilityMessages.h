// The accessibility messages that every view answers, and their setters.
#pragma once

#include <cstdint>

#include "base/KRString.h"
#include "runtime/Message.h"

KR_MESSAGE(isAccessibilityElement, "isAccessibilityElement", bool());
KR_MESSAGE(setIsAccessibilityElement_, "setIsAccessibilityElement:", void(bool));
KR_MESSAGE(accessibilityLabel, "accessibilityLabel", KRString*());
KR_MESSAGE(setAccessibilityLabel_, "setAccessibilityLabel:", void(KRString*));
KR_MESSAGE(accessibilityValue, "accessibilityValue", KRString*());
KR_MESSAGE(setAccessibilityValue_, "setAccessibilityValue:", void(KRString*));
KR_MESSAGE(accessibilityTraits, "accessibilityTraits", uint64_t());
KR_MESSAGE(setAccessibilityTraits_, "setAccessibilityTraits:", void(uint64_t));
KR_MESSAGE(_accessibilityCanBeConsideredAsMainWindow, "_accessibilityCanBeConsideredAsMainWindow", bool());
