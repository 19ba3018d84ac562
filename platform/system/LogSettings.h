// The log settings: which levels each log records, and whether private data is shown.
//
// They are read from the environment once, the first time a log is used:
//
//   KR_LOG_DISABLE="com.quorvane.timer:1=default;default=error"
//       entries separated by ';', each a log name (subsystem:category, or "default" for the
//       default log), '=', and the levels to disable, separated by ','; "*" disables both.
//   KR_LOG_PRIVATE=1
//       private values are written in the clear (for a developer's own machine only); 1, true,
//       yes and on turn this on, 0, false, no, off and an empty value leave it off, in any case.
//
// An entry that cannot be read is reported on standard error, with the entry and the reason,
// and skipped; the other entries still apply. So is a KR_LOG_PRIVATE value of another spelling,
// and private values stay hidden. Tests change the settings through the functions
// below. Settings may be read and changed from any thread (they are guarded by one lock).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/Export.h"
#include "system/Log.h"

namespace kr {

// Disables (or enables again) one level for the log of that name.
KR_EXPORT void setLogLevelEnabled(std::string_view logName, LogLevel level, bool enabled);
KR_EXPORT bool logLevelEnabledForName(std::string_view logName, LogLevel level);
KR_EXPORT void setLogPrivateDataShown(bool shown);
KR_EXPORT bool logPrivateDataShown();

// Applies a text in the form of KR_LOG_DISABLE; returns one message for each entry it skipped.
KR_EXPORT std::vector<std::string> applyLogDisableSetting(std::string_view text);

// Back to what the environment says.
KR_EXPORT void resetLogSettings();

// Disables a level of a log for the life of the object, then restores what was set before.
class ScopedLogLevelDisabled {
 public:
  ScopedLogLevelDisabled(std::string logName, LogLevel level)
      : logName_(std::move(logName)), level_(level), wasEnabled_(logLevelEnabledForName(logName_, level)) {
    setLogLevelEnabled(logName_, level_, false);
  }
  ~ScopedLogLevelDisabled() { setLogLevelEnabled(logName_, level_, wasEnabled_); }
  ScopedLogLevelDisabled(const ScopedLogLevelDisabled&) = delete;
  ScopedLogLevelDisabled& operator=(const ScopedLogLevelDisabled&) = delete;

 private:
  std::string logName_;
  LogLevel level_;
  bool wasEnabled_;
};

}  // namespace kr
