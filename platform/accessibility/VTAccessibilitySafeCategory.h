// VTAccessibilitySafeCategory: the base of every override class's intermediate base, and the
// home of the readers that overrides use to reach into the target's instances by key.
//
// Overrides run on instances of their target class, whose members they know only by name, so
// the readers never stop the process for a key the instance lacks: they answer null. When an
// override is installed, the target class receives these readers too (SafeCategoryInstallation.h),
// unless it already answers them.
//
//   KRObject* card = kr::send(cell, sel::safeValueForKey_, KR_STR("cardView"));
//   KRString* label = kr::send(cell, sel::_accessibilityStringForLabelKeyValues_, KR_STR("_titleLabel"));
//
// Both answer autoreleased. Threads: the readers run on the caller's thread and keep nothing.
#pragma once

#include "base/KRString.h"
#include "runtime/KRObject.h"
#include "runtime/Message.h"

// The value under `key`: the answer of the instance's method of that name when it takes no
// arguments and answers an object, else the object in its instance variable of that name, else
// null.
KR_MESSAGE(safeValueForKey_, "safeValueForKey:", KRObject*(KRString* key));
// The label text of the value under `key`: the value itself when it is a string, else its
// accessibilityLabel when it answers one, else null.
KR_MESSAGE(_accessibilityStringForLabelKeyValues_, "_accessibilityStringForLabelKeyValues:", KRString*(KRString* key));

class KR_EXPORT VTAccessibilitySafeCategory : public KRObject {
  KR_OBJECT(VTAccessibilitySafeCategory);

 protected:
  VTAccessibilitySafeCategory() = default;
};
