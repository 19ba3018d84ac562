// The timer library's log: numbered categories of the subsystem "com.quorvane.timer".
//
//   kr::Strong<KRLog> log = HLLogForCategory(1);
//
// Each call hands back a new log object, autoreleased; its name in the log settings is
// "com.quorvane.timer:<category>". May be called from any thread.
#pragma once

#include "system/Log.h"

inline constexpr const char* kHLLogSubsystem = "com.quorvane.timer";

// The category that the alarm-and-timer agent writes to.
inline constexpr long kHLLogCategoryAgent = 2;

// The log object of `category`. A negative category is reported on standard error and
// answered with the default log, so that the caller's messages still land.
KR_EXPORT KRLog* HLLogForCategory(long category);
