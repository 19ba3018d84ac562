// Observing the system log as it writes: for a runtime that forwards log lines elsewhere (the
// extension runtime hands them to its host).
//
// An observer is called on the writing thread, right after the message passed its level test,
// for every message of every thread, one call at a time and in the order of writing. It must
// not write to the log itself.
#pragma once

#include <cstdint>
#include <functional>

#include "runtime/Export.h"
#include "system/LogCapture.h"

namespace kr {

using LogObserver = std::function<void(const LoggedMessage&)>;

// Registers an observer; the number hands it back to removeLogObserver, which returns once no
// call of it is under way.
KR_EXPORT uint64_t addLogObserver(LogObserver observer);
KR_EXPORT void removeLogObserver(uint64_t observerNumber);

}  // namespace kr
