// The accessibility runtime's reports: what it validated, installed, refused or could not load.
//
// Each report is one message of the system log (subsystem "com.quorvane.accessibility",
// category "runtime"): progress at the default level, refusals at the error level. Threads: may
// be called from any thread.
#pragma once

#include <string_view>

#include "runtime/Export.h"

namespace kr::accessibility {

enum class ReportKind { Progress, Problem };

KR_EXPORT void report(std::string_view line, ReportKind kind = ReportKind::Problem);

}  // namespace kr::accessibility
