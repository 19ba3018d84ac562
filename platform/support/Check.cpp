/*
 * Writes one line about a failed check and aborts the process.
 */
#include "support/Check.h"

#include <cstdlib>
#include <string>

#include "support/Diagnostics.h"

namespace kr {

[[noreturn]] void stopProgram(std::string_view message, const char* condition, const char* file, int line) {
  // Both branches go past the replaceable sink, so a recorder in place cannot swallow the text.
  if (message.empty()) {
    std::string text = std::string("check failed: ") + condition + " at " + file + ":" + std::to_string(line);
    writeDiagnosticToStandardError(text);
  } else {
    writeDiagnosticToStandardError(message);
  }
  std::abort();
}

}  // namespace kr
