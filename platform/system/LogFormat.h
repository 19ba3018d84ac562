// Format strings of the system log and the arguments that fill them.
//
// A format is plain text with placeholders: %@ an object (rendered through its `description`),
// %s a C string, %d %i %u %x %X %c integers (length modifiers hh h l ll z j t allowed), %f %g %e
// floating-point numbers, %p a pointer, %% a percent sign. A placeholder may carry a privacy
// mark right after the percent sign, %{public}@ or %{private}d. Objects and C strings are
// private unless marked public; numbers and pointers are public unless marked private. A
// private value is written as <private> unless the log settings show private data.
//
// kr::logWrite checks its format against its arguments when it compiles: a format that is not
// a literal, an unknown placeholder, or a placeholder without a fitting argument is an error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "runtime/KRObject.h"
#include "runtime/Strong.h"
#include "runtime/TypeEncoding.h"

namespace kr {

enum class LogPrivacy : uint8_t { Unmarked, Public, Private };

// What a placeholder asks for.
enum class LogConversion : uint8_t { Object, String, Integer, Floating, Pointer, Percent, Invalid };

struct LogPlaceholder {
  std::size_t length;  // characters from the percent sign to the conversion character, both included
  LogPrivacy privacy;
  LogConversion conversion;
  char character;  // the conversion character: '@', 'd', 'x', ...
};

// Reads the placeholder that starts at format[at], which is a percent sign.
constexpr LogPlaceholder readLogPlaceholder(std::string_view format, std::size_t at) {
  std::size_t i = at + 1;
  LogPrivacy privacy = LogPrivacy::Unmarked;
  constexpr std::string_view publicMark = "{public}";
  constexpr std::string_view privateMark = "{private}";
  if (format.substr(i, publicMark.size()) == publicMark) {
    privacy = LogPrivacy::Public;
    i += publicMark.size();
  } else if (format.substr(i, privateMark.size()) == privateMark) {
    privacy = LogPrivacy::Private;
    i += privateMark.size();
  }
  bool lengthModifier = false;
  while (i < format.size() && (format[i] == 'h' || format[i] == 'l' || format[i] == 'z' || format[i] == 'j' ||
                               format[i] == 't')) {
    lengthModifier = true;
    ++i;
  }
  if (i >= format.size()) return {i - at, privacy, LogConversion::Invalid, '\0'};
  char c = format[i];
  LogConversion conversion = LogConversion::Invalid;
  switch (c) {
    case '@': conversion = lengthModifier ? LogConversion::Invalid : LogConversion::Object; break;
    case 's': conversion = lengthModifier ? LogConversion::Invalid : LogConversion::String; break;
    case 'd': case 'i': case 'u': case 'x': case 'X': case 'c': conversion = LogConversion::Integer; break;
    case 'f': case 'g': case 'e': conversion = LogConversion::Floating; break;
    case 'p': conversion = lengthModifier ? LogConversion::Invalid : LogConversion::Pointer; break;
    case '%':
      conversion = (lengthModifier || privacy != LogPrivacy::Unmarked) ? LogConversion::Invalid : LogConversion::Percent;
      break;
    default: break;
  }
  return {i - at + 1, privacy, conversion, c};
}

// One argument of a message, as the writer receives it.
struct LogArgument {
  LogConversion kind;
  union {
    KRObject* object;
    const char* string;
    long long integer;
    double floating;
    const void* pointer;
  };
  bool isUnsigned = false;

  LogArgument(KRObject* value) : kind(LogConversion::Object), object(value) {}
  LogArgument(std::nullptr_t) : kind(LogConversion::Object), object(nullptr) {}
  template <class T, class = std::enable_if_t<std::is_base_of_v<KRObject, T>>>
  LogArgument(T* value) : kind(LogConversion::Object), object(value) {}
  template <class T>
  LogArgument(const Strong<T>& value) : LogArgument(value.get()) {}
  LogArgument(const char* value) : kind(LogConversion::String), string(value) {}
  LogArgument(char* value) : kind(LogConversion::String), string(value) {}
  template <class T, class = std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>>
  LogArgument(T value)
      : kind(LogConversion::Integer), integer(static_cast<long long>(value)), isUnsigned(std::is_unsigned_v<T>) {}
  LogArgument(double value) : kind(LogConversion::Floating), floating(value) {}
  LogArgument(float value) : kind(LogConversion::Floating), floating(value) {}
  LogArgument(const void* value) : kind(LogConversion::Pointer), pointer(value) {}
  LogArgument(bool) = delete;  // say %d with an int, or pass a string: a bare bool is ambiguous
};

namespace detail {

template <class T>
constexpr LogConversion logArgumentKind() {
  using U = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<U, std::nullptr_t>) return LogConversion::Object;
  else if constexpr (IsStrong<U>::value) return LogConversion::Object;
  else if constexpr (std::is_same_v<U, const char*> || std::is_same_v<U, char*>) return LogConversion::String;
  else if constexpr (std::is_pointer_v<U> && std::is_base_of_v<KRObject, std::remove_cv_t<std::remove_pointer_t<U>>>)
    return LogConversion::Object;
  else if constexpr (std::is_integral_v<U> && !std::is_same_v<U, bool>) return LogConversion::Integer;
  else if constexpr (std::is_floating_point_v<U>) return LogConversion::Floating;
  else if constexpr (std::is_pointer_v<U>) return LogConversion::Pointer;
  else return LogConversion::Invalid;
}

// Not constexpr on purpose: reaching one of these while a format is checked at compile time
// stops the build, and the function's name in the diagnostic says what is wrong.
void log_format_has_an_unknown_placeholder();
void log_format_has_more_placeholders_than_arguments();
void log_format_has_fewer_placeholders_than_arguments();
void log_argument_does_not_fit_its_placeholder();

template <std::size_t N>
consteval void checkLogFormat(std::string_view format, const LogConversion (&kinds)[N], std::size_t count) {
  std::size_t used = 0;
  for (std::size_t at = 0; at < format.size(); ++at) {
    if (format[at] != '%') continue;
    LogPlaceholder placeholder = readLogPlaceholder(format, at);
    at += placeholder.length - 1;
    if (placeholder.conversion == LogConversion::Invalid) log_format_has_an_unknown_placeholder();
    if (placeholder.conversion == LogConversion::Percent) continue;
    if (used == count) log_format_has_more_placeholders_than_arguments();
    if (kinds[used] != placeholder.conversion) log_argument_does_not_fit_its_placeholder();
    ++used;
  }
  if (used != count) log_format_has_fewer_placeholders_than_arguments();
}

}  // namespace detail

// A format checked at compile time against the types of the arguments that follow it.
template <class... A>
class LogFormat {
 public:
  template <class Text, class = std::enable_if_t<std::is_convertible_v<const Text&, const char*>>>
  consteval LogFormat(const Text& text) : text_(text) {
    // One spare element, so that a format without arguments has an array too.
    constexpr LogConversion kinds[sizeof...(A) + 1] = {detail::logArgumentKind<A>()..., LogConversion::Invalid};
    for (std::size_t i = 0; i < sizeof...(A); ++i)
      if (kinds[i] == LogConversion::Invalid) detail::log_argument_does_not_fit_its_placeholder();
    detail::checkLogFormat(std::string_view(text_), kinds, sizeof...(A));
  }
  const char* text() const { return text_; }

 private:
  const char* text_;
};

}  // namespace kr
