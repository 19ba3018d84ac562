// Reading and writing the lines of the extension channel over file descriptors.
//
// LineReader splits what arrives into lines and holds at most `limit` bytes of a line: a
// longer line is dropped as it arrives and reported once, as TooLarge, when its line feed (or
// the end) comes. LineWriter writes whole lines, so lines from several threads never mix.
// A reader belongs to one thread; a writer may be shared, and is guarded by its own lock.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

#include "runtime/Export.h"
#include "support/ThreadSafety.h"

namespace kr {

class KR_EXPORT LineReader {
 public:
  enum class Event { Line, TooLarge, End, Error };

  LineReader(int descriptor, std::size_t limit) : descriptor_(descriptor), limit_(limit) {}

  // The next complete line in what was read so far, if any: Line (text in `line`) or TooLarge.
  bool nextBuffered(Event& event, std::string& line);
  // Reads what the descriptor has (one read); false when it reports the end or an error.
  bool readAvailable();
  bool ended() const { return ended_; }
  bool failed() const { return failed_; }
  int descriptor() const { return descriptor_; }

  // Waits up to `timeout` for the next line (or TooLarge, End, Error); Error on timeout too,
  // with `timedOut` set.
  Event next(std::string& line, std::chrono::milliseconds timeout, bool* timedOut = nullptr);

 private:
  int descriptor_;
  std::size_t limit_;
  std::string pending_;
  std::size_t scanned_ = 0;
  bool discarding_ = false;
  bool ended_ = false;
  bool failed_ = false;
};

class KR_EXPORT LineWriter {
 public:
  explicit LineWriter(int descriptor) : descriptor_(descriptor) {}
  // Writes `line` and a line feed; false once the other side has gone.
  bool write(std::string_view line);

 private:
  kr::Mutex lock_;
  const int descriptor_;  // lines go out to it under lock_, one whole line at a time
  bool broken_ KR_GUARDED_BY(lock_) = false;
};

}  // namespace kr
