// The camera-filter picker's two protocols. The picker is shown over a messaging-app
// controller that hosts it (GlintoraFilterPickerHost): the host reports the style the picker
// should lay itself out for, and tells the picker's presentation delegate
// (GlintFilterPickerPresentationDelegate) whenever the presentation mode may have changed. The
// host holds its delegate weakly.
#pragma once

#include <cstdint>

#include "runtime/KRObject.h"
#include "runtime/KRProtocol.h"
#include "runtime/Message.h"

KR_MESSAGE(filterPickerPresentationDelegate, "filterPickerPresentationDelegate", KRObject*());
KR_MESSAGE(setFilterPickerPresentationDelegate_, "setFilterPickerPresentationDelegate:", void(KRObject*));
KR_MESSAGE(layoutPresentationStyle, "layoutPresentationStyle", uint64_t());
KR_MESSAGE(filterPickerPresentationModeDidChange, "filterPickerPresentationModeDidChange", void());

// Refines KRObject; requires filterPickerPresentationDelegate, setFilterPickerPresentationDelegate:
// and layoutPresentationStyle, and declares the properties filterPickerPresentationDelegate
// (weak, nonatomic) and layoutPresentationStyle (read-only, nonatomic).
KR_DECLARE_PROTOCOL(GlintoraFilterPickerHost);
// Refines KRObject; requires filterPickerPresentationModeDidChange.
KR_DECLARE_PROTOCOL(GlintFilterPickerPresentationDelegate);
