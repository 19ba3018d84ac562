/*
 * Passes each written message to the open captures and then to the registered observers. Both
 * lists are process-wide, each under its own mutex. A LogCapture lists its record when constructed
 * and removes it when destroyed; in between, deliverToCaptures appends a copy of each message to
 * it.
 */
#include "system/LogCapture.h"

#include <algorithm>

#include "support/ThreadSafety.h"
#include "support/ProcessLifetime.h"
#include "system/LogDelivery.h"
#include "system/LogObserver.h"

namespace kr {

// Where both locks are needed, the list's mutex is taken before the record's; readers take the
// record's alone.
struct LogCapture::Record {
  mutable kr::Mutex mutex;
  std::vector<LoggedMessage> messages KR_GUARDED_BY(mutex);
};

namespace {

struct OpenCaptures {
  kr::Mutex mutex;
  std::vector<std::shared_ptr<LogCapture::Record>> records KR_GUARDED_BY(mutex);
};

OpenCaptures& openCaptures() {
  static kr::ProcessLifetime<OpenCaptures> instance;
  return *instance;
}

// Observers are called under their own lock, so that one call ends before the next begins and
// removal waits for a call under way.
struct Observers {
  kr::Mutex mutex;
  // Incremented before use, so the first observer gets 1.
  uint64_t lastNumber KR_GUARDED_BY(mutex) = 0;
  std::vector<std::pair<uint64_t, LogObserver>> observers KR_GUARDED_BY(mutex);
};

Observers& observers() {
  static kr::ProcessLifetime<Observers> instance;
  return *instance;
}

}  // namespace

void deliverToCaptures(const LoggedMessage& message) {
  {
    OpenCaptures& open = openCaptures();
    kr::MutexLock lock(open.mutex);
    for (auto& record : open.records) {
      kr::MutexLock recordLock(record->mutex);
      record->messages.push_back(message);
    }
  }
  Observers& watching = observers();
  kr::MutexLock lock(watching.mutex);
  // The lock is held during the calls, so an observer must not add or remove observers: that needs
  // the same mutex and would change the vector being walked.
  for (auto& [number, observer] : watching.observers) observer(message);
}

uint64_t addLogObserver(LogObserver observer) {
  Observers& watching = observers();
  kr::MutexLock lock(watching.mutex);
  watching.observers.emplace_back(++watching.lastNumber, std::move(observer));
  return watching.lastNumber;
}

// An unknown number removes nothing.
void removeLogObserver(uint64_t observerNumber) {
  Observers& watching = observers();
  kr::MutexLock lock(watching.mutex);
  std::erase_if(watching.observers, [&](auto& entry) { return entry.first == observerNumber; });
}

LogCapture::LogCapture() : record_(std::make_shared<Record>()) {
  OpenCaptures& open = openCaptures();
  kr::MutexLock lock(open.mutex);
  open.records.push_back(record_);
}

LogCapture::~LogCapture() {
  OpenCaptures& open = openCaptures();
  kr::MutexLock lock(open.mutex);
  // Compares pointers, so nested captures stay listed.
  open.records.erase(std::remove(open.records.begin(), open.records.end(), record_), open.records.end());
}

// Returns a copy made under the lock, which later messages and clear leave unchanged.
std::vector<LoggedMessage> LogCapture::messages() const {
  kr::MutexLock lock(record_->mutex);
  return record_->messages;
}

std::vector<std::string> LogCapture::texts() const {
  std::vector<std::string> texts;
  for (const LoggedMessage& message : messages()) texts.push_back(message.text);
  return texts;
}

void LogCapture::clear() {
  kr::MutexLock lock(record_->mutex);
  record_->messages.clear();
}

}  // namespace kr
