#include "system/LogCapture.h"

#include <algorithm>
#include <mutex>

#include "system/LogDelivery.h"

namespace kr {

struct LogCapture::Record {
  mutable std::mutex mutex;
  std::vector<LoggedMessage> messages;  // guarded by mutex
};

namespace {

struct OpenCaptures {
  std::mutex mutex;
  std::vector<std::shared_ptr<LogCapture::Record>> records;  // guarded by mutex
};

OpenCaptures& openCaptures() {
  static OpenCaptures* const instance = new OpenCaptures;
  return *instance;
}

}  // namespace

void deliverToCaptures(const LoggedMessage& message) {
  OpenCaptures& open = openCaptures();
  std::lock_guard lock(open.mutex);
  for (auto& record : open.records) {
    std::lock_guard recordLock(record->mutex);
    record->messages.push_back(message);
  }
}

LogCapture::LogCapture() : record_(std::make_shared<Record>()) {
  OpenCaptures& open = openCaptures();
  std::lock_guard lock(open.mutex);
  open.records.push_back(record_);
}

LogCapture::~LogCapture() {
  OpenCaptures& open = openCaptures();
  std::lock_guard lock(open.mutex);
  open.records.erase(std::remove(open.records.begin(), open.records.end(), record_), open.records.end());
}

std::vector<LoggedMessage> LogCapture::messages() const {
  std::lock_guard lock(record_->mutex);
  return record_->messages;
}

std::vector<std::string> LogCapture::texts() const {
  std::vector<std::string> texts;
  for (const LoggedMessage& message : messages()) texts.push_back(message.text);
  return texts;
}

void LogCapture::clear() {
  std::lock_guard lock(record_->mutex);
  record_->messages.clear();
}

}  // namespace kr
