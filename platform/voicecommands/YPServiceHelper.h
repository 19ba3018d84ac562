// YPServiceHelper: what the voice-assistant host lends a command so that it can act on the
// device, here by opening a URL as a sensitive URL (one that shows private data, such as the
// saved-password list, and so asks the device to be unlocked first).
//
// The host owns its service helper and lends it to a command for one call of
// performWithCompletion:serviceHelper:; a command that keeps it longer takes its own hold.
// A helper answers on the thread that asks it.
#pragma once

#include "base/KRURL.h"
#include "runtime/KRProtocol.h"
#include "runtime/Message.h"

// True when the URL was opened as a sensitive URL.
KR_MESSAGE(openSensitiveURL_, "openSensitiveURL:", bool(KRURL* url));

KR_DECLARE_PROTOCOL(YPServiceHelper);
