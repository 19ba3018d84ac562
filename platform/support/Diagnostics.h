// The platform's own diagnostics — a refused bundle, a null entry given to a maker, a string
// table that cannot be used — go through one replaceable sink, one whole line at a time:
//
//   kr::reportDiagnostic("KRBundle: " + failure.message());
//
// The sink in place writes each line to standard error. A test reads them instead:
//
//   kr::DiagnosticRecorder diagnostics;             // replaces the sink until it goes away
//   KRBundle::open(path);
//   EXPECT_THAT(diagnostics.lines(), ElementsAre(HasSubstr("property list lacks")));
//
// Text from outside the program within a line is escaped by the caller before it reports it.
// Threads: lines may be reported from any thread; the sink is called outside any lock of the
// platform and must be safe to call from any thread. Replacing the sink is safe at any time; a
// line being reported while it is replaced goes to the old sink or the new one.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "support/ThreadSafety.h"

#define KR_SUPPORT_EXPORT __attribute__((visibility("default")))

namespace kr {

using DiagnosticSink = std::function<void(std::string_view line)>;

// Hands `line` (without a line feed) to the sink.
KR_SUPPORT_EXPORT void reportDiagnostic(std::string_view line);

// Puts `sink` in place and answers the one it replaces; an empty sink restores the one that
// writes to standard error.
KR_SUPPORT_EXPORT DiagnosticSink replaceDiagnosticSink(DiagnosticSink sink);

// Writes `line` and a line feed to standard error in one write; a failed write is ignored.
KR_SUPPORT_EXPORT void writeDiagnosticToStandardError(std::string_view line);

// Collects the lines reported while it lives, in place of the sink that was there, which it
// puts back when it goes. Recorders nest; each collects only while it is the newest.
class KR_SUPPORT_EXPORT DiagnosticRecorder {
 public:
  DiagnosticRecorder();
  ~DiagnosticRecorder();
  DiagnosticRecorder(const DiagnosticRecorder&) = delete;
  DiagnosticRecorder& operator=(const DiagnosticRecorder&) = delete;

  // The lines reported so far, in order.
  std::vector<std::string> lines() const;
  // All lines so far, each followed by a line feed.
  std::string text() const;

 private:
  struct Lines {
    kr::Mutex lock;
    std::vector<std::string> lines KR_GUARDED_BY(lock);
  };
  std::shared_ptr<Lines> lines_;
  DiagnosticSink previous_;
};

}  // namespace kr
