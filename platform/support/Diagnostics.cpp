#include "support/Diagnostics.h"

#include <unistd.h>

#include <cerrno>
#include <utility>

#include "support/ProcessLifetime.h"

namespace kr {
namespace {

// The sink in place, shared so that a line reported while the sink is replaced keeps the old
// one alive until it has been written. Never destroyed: diagnostics may come during exit.
struct SinkSlot {
  kr::Mutex lock;
  std::shared_ptr<const DiagnosticSink> sink KR_GUARDED_BY(lock);  // null means standard error
};

SinkSlot& slot() {
  static ProcessLifetime<SinkSlot> instance;
  return *instance;
}

}  // namespace

void writeDiagnosticToStandardError(std::string_view line) {
  std::string whole;
  whole.reserve(line.size() + 1);
  whole.append(line);
  whole.push_back('\n');
  std::size_t done = 0;
  while (done < whole.size()) {
    ssize_t wrote = ::write(STDERR_FILENO, whole.data() + done, whole.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return;  // nobody reads standard error any more: the program goes on
    done += static_cast<std::size_t>(wrote);
  }
}

void reportDiagnostic(std::string_view line) {
  SinkSlot& current = slot();
  std::shared_ptr<const DiagnosticSink> sink;
  {
    kr::MutexLock hold(current.lock);
    sink = current.sink;
  }
  if (sink) {
    (*sink)(line);
  } else {
    writeDiagnosticToStandardError(line);
  }
}

DiagnosticSink replaceDiagnosticSink(DiagnosticSink sink) {
  std::shared_ptr<const DiagnosticSink> replacement;
  if (sink) replacement = std::make_shared<const DiagnosticSink>(std::move(sink));
  SinkSlot& current = slot();
  std::shared_ptr<const DiagnosticSink> previous;
  {
    kr::MutexLock hold(current.lock);
    previous = std::exchange(current.sink, std::move(replacement));
  }
  return previous ? *previous : DiagnosticSink{};
}

DiagnosticRecorder::DiagnosticRecorder() : lines_(std::make_shared<Lines>()) {
  previous_ = replaceDiagnosticSink([lines = lines_](std::string_view line) {
    kr::MutexLock hold(lines->lock);
    lines->lines.emplace_back(line);
  });
}

DiagnosticRecorder::~DiagnosticRecorder() { replaceDiagnosticSink(std::move(previous_)); }

std::vector<std::string> DiagnosticRecorder::lines() const {
  kr::MutexLock hold(lines_->lock);
  return lines_->lines;
}

std::string DiagnosticRecorder::text() const {
  std::string all;
  for (const std::string& line : lines()) all.append(line).push_back('\n');
  return all;
}

}  // namespace kr
