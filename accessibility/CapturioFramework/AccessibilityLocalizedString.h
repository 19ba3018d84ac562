// accessibilityLocalizedString: a localized accessibility string of the screenshot library, from
// this bundle's string table "Accessibility", in the process's language (else the bundle's
// development region). Exported under this name for the code of the process; the bundle never
// calls it.
//
// The bundle is looked up (bundleForClass: with QYCapturioFrameworkGlue) until a lookup finds
// it, then kept for good; with no bundle the answer is null. The key, null included, goes to
// localizedStringForKey:value:table: unchanged, with the empty string as default value, and its
// answer comes back unchanged, autoreleased. Threads: any; concurrent first calls may each look
// the bundle up, and the first to find it fills the cache (a compare-exchange), the others drop
// theirs.
#pragma once

#include "base/KRString.h"
#include "runtime/Export.h"

extern "C" KR_EXPORT KRString* accessibilityLocalizedString(KRString* key);
