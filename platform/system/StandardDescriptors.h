// The process's standard descriptors, 0 to 2, for programs that the system starts.
//
//   int main() {
//     if (!kr::makeStandardDescriptorsValid()) return 1;   // first, before anything opens a file
//     ...
//   }
//
// A program started with standard error closed would otherwise hand descriptor 2 to the first
// file it opens (a run loop's event descriptor, a socket) and then write its log lines into it.
// And a log line written to a pipe whose reader has gone would end the program by SIGPIPE.
// Both functions may be called from any thread.
#pragma once

#include <string_view>

#include "runtime/Export.h"

namespace kr {

// Opens /dev/null onto each of descriptors 0, 1 and 2 that is not open. False when one stays
// closed (no /dev/null): the caller should end rather than write into files it did not mean.
KR_EXPORT bool makeStandardDescriptorsValid();

// Writes `line` to standard error with one write where the system allows, so that lines of
// several threads do not mix. A failed write is dropped: it never raises SIGPIPE, and the
// program goes on.
KR_EXPORT void writeStandardErrorLine(std::string_view line);

}  // namespace kr
