// The accessibility runtime's reports: what it validated, installed, refused or could not load.
//
// Each report is one line, written to the system log's error output with the prefix
// "accessibility: ". Threads: may be called from any thread; lines come out whole.
#pragma once

#include <string_view>

#include "runtime/Export.h"

namespace kr::accessibility {

KR_EXPORT void report(std::string_view line);

}  // namespace kr::accessibility
