// A name or value from outside, in JSON's quotes and escapes, for a message that names it:
// a quote, a control character or a stray byte inside it reads plainly and cannot garble the
// message (ill-formed UTF-8 comes out as U+FFFD).
//
//   return kr::Failure{path, "is of kind " + kr::quotedText(kind) + ", not a plug-in"};
//
// Pure; any thread.
#pragma once

#include <string>
#include <string_view>

#include "runtime/Export.h"

namespace kr {

KR_EXPORT std::string quotedText(std::string_view text);

}  // namespace kr
