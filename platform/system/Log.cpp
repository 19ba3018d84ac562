/*
 * Makes log objects, renders their messages and writes them out. A write runs through
 * logWriteArguments, which asks logEnabled, has logRender turn format and arguments into text, and
 * passes the result first to the captures and observers, then to standard error. Whether a level
 * is enabled is looked up by the log's name, so two objects of one name are switched together.
 */
#include "system/Log.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <string>

#include "base/KRString.h"
#include "base/PrintableText.h"
#include "runtime/Autorelease.h"
#include "runtime/ClassDefinition.h"
#include "runtime/RootMessages.h"
#include "system/LogDelivery.h"
#include "system/LogSettings.h"
#include "system/StandardDescriptors.h"

// As a friend of KRLog it fills the private fields, which nothing here changes once make has
// returned.
struct KR_HIDDEN KRLogMaker {
  static kr::Strong<KRLog> make(std::string_view subsystem, std::string_view category) {
    static std::atomic<uint64_t> nextSerial{1};
    kr::Strong<KRLog> log = kr::objectCast<KRLog>(kr::send(KRLog::classObject(), sel::alloc));
    log->subsystem_.assign(subsystem);
    log->category_.assign(category);
    // The subsystem alone decides: "com.quorvane.timer" with "1" gives "com.quorvane.timer:1", an
    // empty subsystem gives "default".
    log->name_ = subsystem.empty() ? std::string("default") : log->subsystem_ + ":" + log->category_;
    // Relaxed order is enough, because the number only has to be unique and publishes no other
    // data.
    log->serial_ = nextSerial.fetch_add(1, std::memory_order_relaxed);
    return log;
  }
};

namespace {

KRString* describeLog(KRLog* self) {
  return kr::autorelease(KRString::make("<KRLog " + self->name() + ">"));
}

}  // namespace

KR_CLASS(KRLog, KRObject, kr::instanceMethod<&describeLog>(sel::description))

namespace kr {
namespace {

// The settings text splits entries at ';' and names from levels at '=', and trims white space, so
// a name holding one of these could not be written there.
bool nameIsUsable(std::string_view name) {
  return !name.empty() && name.find_first_of(";= \t\r\n") == std::string_view::npos;
}

// The line is built whole and handed over in one call. The log's name is escaped too, as
// nameIsUsable refuses only a few characters.
void writeToStandardError(LogLevel level, const KRLog* log, pid_t thread, std::string_view text) {
  std::string line = level == LogLevel::Error ? "<3>" : "<5>";
  appendPrintable(line, log->name());
  line += '[' + std::to_string(thread) + "]: ";
  appendPrintable(line, text);
  line += '\n';
  writeStandardErrorLine(line);
}

void renderValue(std::string& out, const LogPlaceholder& placeholder, const LogArgument& argument, bool privateShown) {
  // Without a mark, %@ and %s are hidden and %d is shown; %{private}d is hidden and %{public}s
  // shown.
  bool isPrivate = placeholder.privacy == LogPrivacy::Private ||
                   (placeholder.privacy == LogPrivacy::Unmarked &&
                    (argument.kind == LogConversion::Object || argument.kind == LogConversion::String));
  // Deciding this before the switch means that a hidden object is never asked for its description.
  if (isPrivate && !privateShown) {
    out += "<private>";
    return;
  }
  char buffer[64];
  switch (argument.kind) {
    case LogConversion::Object: {
      if (!argument.object) {
        out += "(null)";
        return;
      }
      // The description's text is copied into `out` before this scope closes, so nothing
      // autoreleased here is needed afterwards.
      AutoreleaseScope scope;
      KRString* description = send(argument.object, sel::description);
      out += description ? description->view() : std::string_view("(null)");
      return;
    }
    case LogConversion::String:
      out += argument.string ? argument.string : "(null)";
      return;
    case LogConversion::Integer:
      switch (placeholder.character) {
        case 'x': std::snprintf(buffer, sizeof buffer, "%llx", static_cast<unsigned long long>(argument.integer)); break;
        case 'X': std::snprintf(buffer, sizeof buffer, "%llX", static_cast<unsigned long long>(argument.integer)); break;
        case 'c': std::snprintf(buffer, sizeof buffer, "%c", static_cast<char>(argument.integer)); break;
        case 'u': std::snprintf(buffer, sizeof buffer, "%llu", static_cast<unsigned long long>(argument.integer)); break;
        default:
          // The argument's type decides for %d and %i: the largest uint64_t prints as
          // 18446744073709551615, not as -1.
          if (argument.isUnsigned)
            std::snprintf(buffer, sizeof buffer, "%llu", static_cast<unsigned long long>(argument.integer));
          else
            std::snprintf(buffer, sizeof buffer, "%lld", argument.integer);
      }
      out += buffer;
      return;
    case LogConversion::Floating:
      std::snprintf(buffer, sizeof buffer, placeholder.character == 'e' ? "%e" : placeholder.character == 'g' ? "%g" : "%f",
                    argument.floating);
      out += buffer;
      return;
    case LogConversion::Pointer:
      std::snprintf(buffer, sizeof buffer, "%p", argument.pointer);
      out += buffer;
      return;
    default:
      out += "<mismatched>";
  }
}

}  // namespace

std::string_view logLevelName(LogLevel level) { return level == LogLevel::Error ? "error" : "default"; }

// Calls the maker directly, since logCreate refuses empty names and itself falls back on this
// object.
KRLog* defaultLog() {
  static KRLog* const log = kr::immortal(KRLogMaker::make("", ""));
  return log;
}

Strong<KRLog> logCreate(std::string_view subsystem, std::string_view category) {
  if (!nameIsUsable(subsystem) || !nameIsUsable(category)) {
    // The refused names may hold line feeds, so they are escaped before they enter the warning.
    std::string name = printable(subsystem) + ":" + printable(category);
    writeStandardErrorLine("<4>logCreate: a log named \"" + name +
                           "\" cannot be told apart by the log settings (empty, or holding ';', '=' or white space); "
                           "its messages go to the default log\n");
    return defaultLog();
  }
  // Equal names still give a new object with its own serial on each call.
  return KRLogMaker::make(subsystem, category);
}

bool logEnabled(const KRLog* log, LogLevel level) { return log && logLevelEnabledForName(log->name(), level); }

std::string logRender(std::string_view format, const LogArgument* arguments, std::size_t count) {
  // Read once, so that a change of the setting cannot show some values of a message and hide
  // others.
  bool privateShown = logPrivateDataShown();
  std::string out;
  std::size_t used = 0;
  for (std::size_t at = 0; at < format.size(); ++at) {
    if (format[at] != '%') {
      out += format[at];
      continue;
    }
    LogPlaceholder placeholder = readLogPlaceholder(format, at);
    // Neither a percent sign nor a bad placeholder uses up an argument; the next good placeholder
    // gets it.
    if (placeholder.conversion == LogConversion::Percent) {
      out += '%';
    } else if (placeholder.conversion == LogConversion::Invalid) {
      out += "<bad placeholder ";
      out += format.substr(at, placeholder.length);
      out += '>';
    } else if (used == count) {
      out += "<missing>";
    } else {
      // A mismatch still consumes its argument, which keeps later ones in step: "%d %d" with "a"
      // and 5 gives "<mismatched> 5".
      const LogArgument& argument = arguments[used++];
      if (argument.kind != placeholder.conversion) out += "<mismatched>";
      else renderValue(out, placeholder, argument, privateShown);
    }
    // The loop's own ++at adds the last step: for "n=%d", `at` goes from 2 to 3, then to 4.
    at += placeholder.length - 1;
  }
  if (used < count) out += " <" + std::to_string(count - used) + " unused arguments>";
  return out;
}

void logWriteArguments(const KRLog* log, LogLevel level, const char* format, const LogArgument* arguments,
                       std::size_t count) {
  if (!logEnabled(log, level)) return;
  // Rendering ends before deliverToCaptures takes its locks, so a description method that logs
  // does not meet them; its message comes out first.
  LoggedMessage message{level,        log->subsystem(), log->category(), log->name(), log->serial(),
                        logRender(format ? format : "", arguments, count), ::gettid()};
  deliverToCaptures(message);
  writeToStandardError(level, log, message.thread, message.text);
}

}  // namespace kr
