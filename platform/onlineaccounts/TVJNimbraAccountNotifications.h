// The online-accounts library's notification names, posted to the system-wide notify center.
#pragma once

#include "base/KRString.h"

// Posted when the person behind an online account changed; carries nothing but its name.
KR_EXPORT extern KRString* const TVJNimbraAccountDidChangeOskelNotification;
