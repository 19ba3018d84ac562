/*
 * Turns a byte stream into bounded lines and writes whole lines back. Reading has two halves that
 * share the pending_ buffer: readAvailable appends one read to it, and nextBuffered cuts lines
 * from it without touching the descriptor; next() alternates the two under a deadline.
 */
#include "extensions/LineChannel.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace kr {

bool LineReader::nextBuffered(Event& event, std::string& line) {
  std::size_t end = pending_.find('\n', scanned_);
  // Without a line feed, scanned_ remembers how far the search got, so later calls look only at
  // new bytes.
  if (end == std::string::npos) {
    if (!discarding_ && pending_.size() > limit_) discarding_ = true;
    if (discarding_) {
      pending_.clear();  // a line that is too long is dropped as it arrives
      scanned_ = 0;
    } else {
      scanned_ = pending_.size();
    }
    if (ended_ || failed_) {
      if (discarding_) {
        discarding_ = false;
        event = Event::TooLarge;
        return true;
      }
      // Text left at the end without a line feed still counts as a line.
      if (!pending_.empty()) {
        line = std::move(pending_);
        pending_.clear();
        scanned_ = 0;
        event = Event::Line;
        return true;
      }
    }
    return false;
  }
  // The limit excludes the line feed: with a limit of 4, "abcd\n" is a Line and "abcde\n" is
  // TooLarge.
  if (discarding_ || end > limit_) {
    discarding_ = false;
    event = Event::TooLarge;
  } else {
    line.assign(pending_, 0, end);
    event = Event::Line;
  }
  pending_.erase(0, end + 1);
  scanned_ = 0;
  return true;
}

bool LineReader::readAvailable() {
  if (ended_ || failed_) return false;
  char buffer[65536];
  ssize_t count;
  do {
    count = ::read(descriptor_, buffer, sizeof buffer);
  } while (count < 0 && errno == EINTR);
  if (count == 0) {
    ended_ = true;
    return false;
  }
  if (count < 0) {
    // Nothing to read just now is no failure, so the caller may try again.
    if (errno == EAGAIN || errno == EWOULDBLOCK) return true;
    failed_ = true;
    return false;
  }
  pending_.append(buffer, static_cast<std::size_t>(count));
  return true;
}

LineReader::Event LineReader::next(std::string& line, std::chrono::milliseconds timeout, bool* timedOut) {
  if (timedOut) *timedOut = false;
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    Event event;
    if (nextBuffered(event, line)) return event;
    if (ended_) return Event::End;
    if (failed_) return Event::Error;
    // Worked out anew each round, so interrupted polls and partial lines do not extend the wait.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      if (timedOut) *timedOut = true;
      return Event::Error;
    }
    pollfd wait{descriptor_, POLLIN, 0};
    int ready = ::poll(&wait, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno != EINTR) {
      failed_ = true;
      return Event::Error;
    }
    if (ready > 0) readAvailable();
  }
}

bool LineWriter::write(std::string_view line) {
  kr::MutexLock guard(lock_);
  if (broken_) return false;
  std::string text;
  text.reserve(line.size() + 1);
  text.append(line);
  text.push_back('\n');
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t count = ::write(descriptor_, text.data() + done, text.size() - done);
    if (count < 0) {
      if (errno == EINTR) continue;
      // Stays set, because part of a line may already be out and further text would run into it.
      broken_ = true;  // the other side has gone (the program ignores SIGPIPE)
      return false;
    }
    done += static_cast<std::size_t>(count);
  }
  return true;
}

}  // namespace kr
