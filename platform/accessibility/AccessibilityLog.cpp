#include "accessibility/AccessibilityLog.h"

#include <string>

#include "system/Log.h"

namespace kr::accessibility {

namespace {

KRLog* runtimeLog() {
  static KRLog* const log = kr::immortal(kr::logCreate("com.quorvane.accessibility", "runtime"));
  return log;
}

}  // namespace

void report(std::string_view line, ReportKind kind) {
  LogLevel level = kind == ReportKind::Problem ? LogLevel::Error : LogLevel::Default;
  if (!logEnabled(runtimeLog(), level)) return;
  std::string text(line);
  logWrite(runtimeLog(), level, "%{public}s", text.c_str());
}

}  // namespace kr::accessibility
