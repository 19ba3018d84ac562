// A capture of what the system log writes, for tests.
//
//   kr::LogCapture capture;
//   ... code that logs ...
//   EXPECT_EQ(capture.texts(), std::vector<std::string>{"horoland starting..."});
//
// While a capture exists it receives every message that any thread writes, after the level
// test, in the order of writing; messages still go to standard error too. Captures may nest:
// each receives what was written during its own life. A capture may be read from any thread.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Export.h"
#include "system/Log.h"

namespace kr {

struct LoggedMessage {
  LogLevel level;
  std::string subsystem;  // empty for the default log
  std::string category;
  std::string logName;    // as KRLog::name()
  uint64_t logSerial;     // as KRLog::serial(): which log object wrote it
  std::string text;       // the rendered message, as written, without a line feed
  pid_t thread;           // the kernel's id of the writing thread
};

class KR_EXPORT LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LoggedMessage> messages() const;
  std::vector<std::string> texts() const;
  void clear();

  struct Record;

 private:
  std::shared_ptr<Record> record_;
};

}  // namespace kr
