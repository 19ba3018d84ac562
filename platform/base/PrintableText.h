// The one escaping of text that comes from outside the program (a file, a setting, a channel,
// a name in a property list) for the place where it is printed or logged.
//
//   std::fprintf(stderr, "Loaded %s\n", kr::printable(commandName).c_str());
//
// What a terminal or a log reader would act on instead of showing comes out as a visible
// escape, so that such text cannot end a line, start a forged one, move the cursor or reorder
// what follows: line feed, carriage return and tab as \n \r \t; the other control characters,
// DEL and every byte that is not part of well-formed UTF-8 (a raw C1 control 0x80-0x9F among
// them) as \xHH; the C1 controls written as UTF-8 (U+0080-U+009F) and the bidirectional
// embeddings, overrides and isolates (U+202A-U+202E, U+2066-U+2069) as \uHHHH. A backslash is
// doubled, so that an escape in the output always stands for what it says.
//
// Escape once, where the text is written out: a message composed from outside text stays raw
// until it is printed or logged (the log escapes each message as it writes it).
// Pure functions; any thread.
#pragma once

#include <string>
#include <string_view>

#include "runtime/Export.h"

namespace kr {

// Appends `text` to `out`, escaped as above.
KR_EXPORT void appendPrintable(std::string& out, std::string_view text);

// `text` escaped as above.
KR_EXPORT std::string printable(std::string_view text);

}  // namespace kr
