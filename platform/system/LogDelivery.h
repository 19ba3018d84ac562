// Inside the log library: hands a written message to the open captures and the observers.
#pragma once

#include "runtime/Export.h"
#include "system/LogCapture.h"

namespace kr {
KR_HIDDEN void deliverToCaptures(const LoggedMessage& message);
}
