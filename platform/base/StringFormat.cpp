#include "base/StringFormat.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sys/types.h>

#include "base/Describe.h"

namespace kr {

namespace {

enum class Length { None, Char, Short, Long, LongLong, IntMax, Size, PointerDifference, LongDouble };

template <class T>
void appendFormatted(std::string& out, const std::string& directive, T value) {
  char small[128];
  int needed = std::snprintf(small, sizeof small, directive.c_str(), value);
  if (needed < 0) return;
  if (static_cast<std::size_t>(needed) < sizeof small) {
    out.append(small, needed);
    return;
  }
  std::string large(static_cast<std::size_t>(needed) + 1, '\0');
  std::snprintf(large.data(), large.size(), directive.c_str(), value);
  out.append(large.data(), needed);
}

}  // namespace

std::string formatTextV(const char* format, va_list arguments) {
  std::string out;
  if (!format) return out;
  va_list list;
  va_copy(list, arguments);
  const char* at = format;
  while (*at) {
    if (*at != '%') {
      out += *at++;
      continue;
    }
    const char* start = at++;
    if (*at == '%') {
      out += '%';
      ++at;
      continue;
    }
    // The conversion directive handed to snprintf, with '*' replaced by the numbers it takes from the list.
    std::string directive = "%";
    while (*at && std::strchr("-+ #0'", *at)) directive += *at++;
    if (*at == '*') {
      directive += std::to_string(va_arg(list, int));
      ++at;
    } else {
      while (*at >= '0' && *at <= '9') directive += *at++;
    }
    if (*at == '.') {
      directive += *at++;
      if (*at == '*') {
        directive += std::to_string(va_arg(list, int));
        ++at;
      } else {
        while (*at >= '0' && *at <= '9') directive += *at++;
      }
    }
    Length length = Length::None;
    std::string lengthText;
    if (at[0] == 'h' && at[1] == 'h') length = Length::Char, lengthText = "hh";
    else if (at[0] == 'h') length = Length::Short, lengthText = "h";
    else if (at[0] == 'l' && at[1] == 'l') length = Length::LongLong, lengthText = "ll";
    else if (at[0] == 'l') length = Length::Long, lengthText = "l";
    else if (at[0] == 'q') length = Length::LongLong, lengthText = "ll";
    else if (at[0] == 'j') length = Length::IntMax, lengthText = "j";
    else if (at[0] == 'z') length = Length::Size, lengthText = "z";
    else if (at[0] == 't') length = Length::PointerDifference, lengthText = "t";
    else if (at[0] == 'L') length = Length::LongDouble, lengthText = "L";
    at += (at[0] == 'q') ? 1 : (lengthText.empty() ? 0 : lengthText.size());
    char conversion = *at;
    if (!conversion) {
      out.append(start);
      break;
    }
    ++at;
    directive += lengthText;
    directive += conversion;
    switch (conversion) {
      case '@':
        out += describe(va_arg(list, KRObject*));
        break;
      case 'd':
      case 'i':
        switch (length) {
          case Length::Long: appendFormatted(out, directive, va_arg(list, long)); break;
          case Length::LongLong: appendFormatted(out, directive, va_arg(list, long long)); break;
          case Length::IntMax: appendFormatted(out, directive, va_arg(list, intmax_t)); break;
          case Length::Size: appendFormatted(out, directive, va_arg(list, ssize_t)); break;
          case Length::PointerDifference: appendFormatted(out, directive, va_arg(list, ptrdiff_t)); break;
          default: appendFormatted(out, directive, va_arg(list, int)); break;
        }
        break;
      case 'u':
      case 'o':
      case 'x':
      case 'X':
        switch (length) {
          case Length::Long: appendFormatted(out, directive, va_arg(list, unsigned long)); break;
          case Length::LongLong: appendFormatted(out, directive, va_arg(list, unsigned long long)); break;
          case Length::IntMax: appendFormatted(out, directive, va_arg(list, uintmax_t)); break;
          case Length::Size: appendFormatted(out, directive, va_arg(list, size_t)); break;
          case Length::PointerDifference: appendFormatted(out, directive, va_arg(list, ptrdiff_t)); break;
          default: appendFormatted(out, directive, va_arg(list, unsigned)); break;
        }
        break;
      case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': case 'a': case 'A':
        if (length == Length::LongDouble)
          appendFormatted(out, directive, va_arg(list, long double));
        else
          appendFormatted(out, directive, va_arg(list, double));
        break;
      case 'c':
        appendFormatted(out, directive, va_arg(list, int));
        break;
      case 's': {
        if (length == Length::Long) {
          const wchar_t* wide = va_arg(list, const wchar_t*);
          appendFormatted(out, directive, wide ? wide : L"(null)");
          break;
        }
        const char* text = va_arg(list, const char*);
        appendFormatted(out, directive, text ? text : "(null)");
        break;
      }
      case 'p':
        appendFormatted(out, directive, va_arg(list, void*));
        break;
      default:
        // "%n" and unknown conversions take no argument and stand as written.
        out.append(start, at);
        break;
    }
  }
  va_end(list);
  return out;
}

std::string formatText(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::string text = formatTextV(format, arguments);
  va_end(arguments);
  return text;
}

Strong<KRString> formatString(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::string text = formatTextV(format, arguments);
  va_end(arguments);
  return KRString::make(text);
}

}  // namespace kr
