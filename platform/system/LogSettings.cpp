#include "system/LogSettings.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "base/PrintableText.h"
#include "support/ProcessLifetime.h"
#include "system/StandardDescriptors.h"

namespace kr {
namespace {

struct Settings {
  std::mutex mutex;
  bool loaded = false;                                       // guarded by mutex
  std::unordered_map<std::string, unsigned> disabledLevels;  // guarded by mutex; bit per LogLevel
  bool privateShown = false;                                 // guarded by mutex
};

// Never destroyed: logs may be written from other threads while the process exits.
Settings& settings() {
  static kr::ProcessLifetime<Settings> instance;
  return *instance;
}

unsigned levelBit(LogLevel level) { return 1u << static_cast<unsigned>(level); }

std::string_view trim(std::string_view text) {
  const char* space = " \t\r\n";
  std::size_t first = text.find_first_not_of(space);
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
  unsigned bits = 0;
  while (!levels.empty()) {
    std::size_t comma = levels.find(',');
    std::string_view level = trim(levels.substr(0, comma));
    if (level == "default") bits |= levelBit(LogLevel::Default);
    else if (level == "error") bits |= levelBit(LogLevel::Error);
    else if (level == "*") bits |= levelBit(LogLevel::Default) | levelBit(LogLevel::Error);
    else return "'" + std::string(level) + "' is not a level (default, error or *)";
    levels = comma == std::string_view::npos ? std::string_view{} : levels.substr(comma + 1);
  }
  disabled[std::string(name)] |= bits;
  return {};
}

std::vector<std::string> applyLocked(Settings& s, std::string_view text) {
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

void warn(const std::string& text) { writeStandardErrorLine("<4>log settings: " + printable(text) + "\n"); }

// The usual spellings of a switch, in any letter case; std::nullopt for anything else.
std::optional<bool> readSwitch(std::string_view text) {
  std::string lower;
  for (char c : trim(text)) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* yes : {"1", "true", "yes", "on"})
    if (lower == yes) return true;
  for (const char* no : {"0", "false", "no", "off", ""})
    if (lower == no) return false;
  return std::nullopt;
}

void loadFromEnvironmentLocked(Settings& s) {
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

Settings& loadedSettings(std::unique_lock<std::mutex>& lock) {
  Settings& s = settings();
  lock = std::unique_lock(s.mutex);
  if (!s.loaded) loadFromEnvironmentLocked(s);
  return s;
}

}  // namespace

void setLogLevelEnabled(std::string_view logName, LogLevel level, bool enabled) {
  std::unique_lock<std::mutex> lock;
  Settings& s = loadedSettings(lock);
  unsigned& bits = s.disabledLevels[std::string(logName)];
  bits = enabled ? (bits & ~levelBit(level)) : (bits | levelBit(level));
}

bool logLevelEnabledForName(std::string_view logName, LogLevel level) {
  std::unique_lock<std::mutex> lock;
  Settings& s = loadedSettings(lock);
  auto found = s.disabledLevels.find(std::string(logName));
  return found == s.disabledLevels.end() || !(found->second & levelBit(level));
}

void setLogPrivateDataShown(bool shown) {
  std::unique_lock<std::mutex> lock;
  loadedSettings(lock).privateShown = shown;
}

bool logPrivateDataShown() {
  std::unique_lock<std::mutex> lock;
  return loadedSettings(lock).privateShown;
}

std::vector<std::string> applyLogDisableSetting(std::string_view text) {
  std::unique_lock<std::mutex> lock;
  return applyLocked(loadedSettings(lock), text);
}

void resetLogSettings() {
  Settings& s = settings();
  std::lock_guard lock(s.mutex);
  loadFromEnvironmentLocked(s);
}

}  // namespace kr
