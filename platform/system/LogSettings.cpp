/*
 * Holds the disabled levels of each log name and the switch for private values, in one
 * process-wide Settings under one mutex. Whichever public function runs first loads them from
 * KR_LOG_PRIVATE and KR_LOG_DISABLE; later calls read or change what is in memory. Disable text
 * goes through applyLocked, which cuts it into entries, to parseEntry, which merges each valid one
 * into the map.
 */
#include "system/LogSettings.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <unordered_map>

#include "base/PrintableText.h"
#include "support/ProcessLifetime.h"
#include "support/ThreadSafety.h"
#include "system/StandardDescriptors.h"

namespace kr {
namespace {

struct Settings {
  kr::Mutex mutex;
  bool loaded KR_GUARDED_BY(mutex) = false;
  // Only disabled levels are recorded, so a name that is not in the map has every level enabled.
  std::unordered_map<std::string, unsigned> disabledLevels KR_GUARDED_BY(mutex);  // bit per LogLevel
  bool privateShown KR_GUARDED_BY(mutex) = false;
};

// Never destroyed: logs may be written from other threads while the process exits.
Settings& settings() {
  static kr::ProcessLifetime<Settings> instance;
  return *instance;
}

// Default is 1 and Error is 2, so 3 disables both.
unsigned levelBit(LogLevel level) { return 1u << static_cast<unsigned>(level); }

std::string_view trim(std::string_view text) {
  const char* space = " \t\r\n";
  std::size_t first = text.find_first_not_of(space);
  // Text of nothing but white space must leave here, as substr throws when its start is npos.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// Parses one entry; on success merges it into `disabled`, else says why not.
std::string parseEntry(std::string_view entry, std::unordered_map<std::string, unsigned>& disabled) {
  std::size_t equals = entry.find('=');
  if (equals == std::string_view::npos) return "it has no '=' between a log name and its levels";
  std::string_view name = trim(entry.substr(0, equals));
  std::string_view levels = trim(entry.substr(equals + 1));
  if (name.empty()) return "it names no log before '='";
  if (name != "default" && name.find(':') == std::string_view::npos)
    return "the log name is neither \"default\" nor subsystem:category";
  if (levels.empty()) return "it names no level after '='";
  // Levels gather here and reach the map only once the whole list has been read: "a:b=error,loud"
  // is refused and disables nothing.
  unsigned bits = 0;
  while (!levels.empty()) {
    std::size_t comma = levels.find(',');
    std::string_view level = trim(levels.substr(0, comma));
    if (level == "default") bits |= levelBit(LogLevel::Default);
    else if (level == "error") bits |= levelBit(LogLevel::Error);
    else if (level == "*") bits |= levelBit(LogLevel::Default) | levelBit(LogLevel::Error);
    else return "'" + std::string(level) + "' is not a level (default, error or *)";
    // A comma at the end is accepted, because nothing is left to read; an empty level between two
    // commas is refused.
    levels = comma == std::string_view::npos ? std::string_view{} : levels.substr(comma + 1);
  }
  // Entries for one name add up: "a:b=error;a:b=default" leaves 2 | 1 = 3.
  disabled[std::string(name)] |= bits;
  return {};
}

// A bad entry does not stop the others. "default=*;;x=error" disables both levels of the default
// log, passes over the empty entry and returns one error, since x has no colon.
std::vector<std::string> applyLocked(Settings& s, std::string_view text) KR_REQUIRES(s.mutex) {
  std::vector<std::string> errors;
  while (!text.empty()) {
    std::size_t semicolon = text.find(';');
    std::string_view entry = trim(text.substr(0, semicolon));
    text = semicolon == std::string_view::npos ? std::string_view{} : text.substr(semicolon + 1);
    if (entry.empty()) continue;
    std::string why = parseEntry(entry, s.disabledLevels);
    if (!why.empty()) errors.push_back("KR_LOG_DISABLE entry \"" + std::string(entry) + "\" skipped: " + why);
  }
  return errors;
}

// Goes straight to standard error: loading warns while the settings mutex is held, and a log write
// would ask for that mutex again.
void warn(const std::string& text) { writeStandardErrorLine("<4>log settings: " + printable(text) + "\n"); }

// The usual spellings of a switch, in any letter case; std::nullopt for anything else.
std::optional<bool> readSwitch(std::string_view text) {
  std::string lower;
  // std::tolower is undefined for negative values other than EOF, which a plain char may hold,
  // hence the cast to unsigned char.
  for (char c : trim(text)) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* yes : {"1", "true", "yes", "on"})
    if (lower == yes) return true;
  for (const char* no : {"0", "false", "no", "off", ""})
    if (lower == no) return false;
  return std::nullopt;
}

// Starts from a clean state because resetLogSettings runs it again: changes made by the setters
// are dropped, and so is the effect of a variable that is no longer set.
void loadFromEnvironmentLocked(Settings& s) KR_REQUIRES(s.mutex) {
  s.loaded = true;
  s.disabledLevels.clear();
  s.privateShown = false;
  if (const char* shown = std::getenv("KR_LOG_PRIVATE")) {
    std::optional<bool> value = readSwitch(shown);
    if (value) s.privateShown = *value;
    else
      warn("KR_LOG_PRIVATE \"" + std::string(shown) +
           "\" is neither true (1, true, yes, on) nor false (0, false, no, off); private values stay hidden");
  }
  if (const char* disable = std::getenv("KR_LOG_DISABLE")) {
    for (const std::string& error : applyLocked(s, disable)) warn(error);
  }
}

// The settings are read from the environment on first use, under their lock.
void loadOnceLocked(Settings& s) KR_REQUIRES(s.mutex) {
  if (!s.loaded) loadFromEnvironmentLocked(s);
}

}  // namespace

void setLogLevelEnabled(std::string_view logName, LogLevel level, bool enabled) {
  Settings& s = settings();
  kr::MutexLock hold(s.mutex);
  // Must come before the change; a first load afterwards would clear the map and lose it.
  loadOnceLocked(s);
  unsigned& bits = s.disabledLevels[std::string(logName)];
  // Touches one bit: with 3 stored, enabling Error gives 3 & ~2 = 1, and Default stays disabled.
  bits = enabled ? (bits & ~levelBit(level)) : (bits | levelBit(level));
}

// The name must match exactly. An entry for "default" concerns the default log alone and is no
// fallback for other names.
bool logLevelEnabledForName(std::string_view logName, LogLevel level) {
  Settings& s = settings();
  kr::MutexLock hold(s.mutex);
  loadOnceLocked(s);
  auto found = s.disabledLevels.find(std::string(logName));
  return found == s.disabledLevels.end() || !(found->second & levelBit(level));
}

void setLogPrivateDataShown(bool shown) {
  Settings& s = settings();
  kr::MutexLock hold(s.mutex);
  loadOnceLocked(s);
  s.privateShown = shown;
}

bool logPrivateDataShown() {
  Settings& s = settings();
  kr::MutexLock hold(s.mutex);
  loadOnceLocked(s);
  return s.privateShown;
}

// Adds to the levels already disabled and cannot enable any. Errors go back to the caller instead
// of standard error.
std::vector<std::string> applyLogDisableSetting(std::string_view text) {
  Settings& s = settings();
  kr::MutexLock hold(s.mutex);
  loadOnceLocked(s);
  return applyLocked(s, text);
}

void resetLogSettings() {
  Settings& s = settings();
  kr::MutexLock hold(s.mutex);
  // Loads without loadOnceLocked, which on a first use would read the environment twice and repeat
  // its warnings.
  loadFromEnvironmentLocked(s);
}

}  // namespace kr
