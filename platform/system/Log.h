// The system log: log objects for the categories of a subsystem, a default log, two levels.
//
//   kr::Strong<KRLog> log = kr::logCreate("com.quorvane.timer", "1");
//   if (kr::logEnabled(log, kr::LogLevel::Default))
//     kr::logWrite(log, kr::LogLevel::Default, "Parsing info for notification %@", userInfo);
//
// A caller asks whether a level is enabled before it builds and writes a message; the write
// checks again and drops messages of a disabled level. Which levels are enabled comes from the
// log settings (LogSettings.h); by default both are. A message is one line of text and never
// ends with a line feed of its own: the log ends each line when it writes it.
//
// Each written message goes to standard error as one line that starts with its syslog priority,
// <5> for the default level and <3> for error, so that a service's lines reach the journal with
// their level:  <5>com.quorvane.timer:1[4242]: horoland starting...  (4242 is the writing
// thread). Each message is written through kr::printable (base/PrintableText.h), so that what
// it holds cannot end its line or forge another. Every message also
// goes to the captures that tests open (LogCapture.h), unescaped.
//
// Log objects are immutable and may be used from any thread; writes from several threads come
// out as whole lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "runtime/KRObject.h"
#include "runtime/Strong.h"
#include "system/LogFormat.h"

namespace kr {

enum class LogLevel : uint8_t { Default = 0, Error = 1 };
inline constexpr std::size_t kLogLevelCount = 2;

// "default" or "error": the names that the log settings use.
KR_EXPORT std::string_view logLevelName(LogLevel level);

}  // namespace kr

class KR_EXPORT KRLog : public KRObject {
  KR_OBJECT(KRLog);

 public:
  // Empty for the default log.
  const std::string& subsystem() const { return subsystem_; }
  const std::string& category() const { return category_; }
  // "subsystem:category", or "default" for the default log: the name the log settings use.
  const std::string& name() const { return name_; }
  // A number that no other log object of the process has: tells two logs of one category apart.
  uint64_t serial() const { return serial_; }

 private:
  friend struct KRLogMaker;
  KRLog() = default;
  std::string subsystem_;
  std::string category_;
  std::string name_;
  uint64_t serial_ = 0;
};

namespace kr {

// The default log object, for messages that belong to no category; it lives as long as the process.
KR_EXPORT KRLog* defaultLog();

// A new log object for a category of a subsystem. Neither name may be empty or hold ';', '='
// or white space (the log settings could not name it); such a request is reported on standard
// error and answered with the default log, so that the caller's messages still land.
KR_EXPORT Strong<KRLog> logCreate(std::string_view subsystem, std::string_view category);

// Whether messages of `level` are recorded for `log`; false for a null log.
KR_EXPORT bool logEnabled(const KRLog* log, LogLevel level);

// Writes a message whose arguments were checked against the format by logWrite, or by the
// caller. A placeholder without an argument is written as <missing>, one whose argument does
// not fit as <mismatched>, and unused arguments are noted at the end: a faulty call still
// leaves a trace. Nothing is written for a null log or a disabled level.
KR_EXPORT void logWriteArguments(const KRLog* log, LogLevel level, const char* format, const LogArgument* arguments,
                                 std::size_t count);

// The text that a message of `format` with `arguments` comes out as, with private values shown
// or hidden as the log settings say.
KR_EXPORT std::string logRender(std::string_view format, const LogArgument* arguments, std::size_t count);

template <class... A>
void logWrite(const KRLog* log, LogLevel level, LogFormat<std::type_identity_t<A>...> format, const A&... arguments) {
  if constexpr (sizeof...(A) == 0) {
    logWriteArguments(log, level, format.text(), nullptr, 0);
  } else {
    const LogArgument list[] = {LogArgument(arguments)...};
    logWriteArguments(log, level, format.text(), list, sizeof...(A));
  }
}

}  // namespace kr

#define KR_LOG_DEFAULT (::kr::defaultLog())
