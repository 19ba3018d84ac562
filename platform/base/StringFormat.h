// Formatting text from a printf-style format in which "%@" stands for an object.
//
// "%@" takes a KRObject* (or a subclass pointer) and writes its `description`, "(null)" for
// null; every other conversion is that of printf, with its flags, width, precision and length
// modifiers. "%n" is refused and written out as it stands, as is any conversion that printf does
// not know. Safe on any thread; opens its own autorelease scope for the descriptions.
//
//   kr::Strong<KRString> line = kr::formatString("Parsing info for notification %@", userInfo);
#pragma once

#include <cstdarg>
#include <string>

#include "base/KRString.h"

namespace kr {

// No printf format checking: the compiler does not know "%@".
KR_EXPORT std::string formatTextV(const char* format, va_list arguments);
KR_EXPORT std::string formatText(const char* format, ...);
KR_EXPORT Strong<KRString> formatString(const char* format, ...);

}  // namespace kr
