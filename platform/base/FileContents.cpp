#include "base/FileContents.h"
#include "base/QuotedText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <nlohmann/json.hpp>

namespace kr {

namespace {

Failure systemFailure(std::string_view subject, int error) {
  if (error == ENOENT) return Failure{std::string(subject), "does not exist", error};
  return Failure{std::string(subject), std::string("cannot be read: ") + std::strerror(error), error};
}

std::string_view kindOfFile(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISLNK(mode)) return "a link";
  return "not a plain file";
}

// Reads through an open descriptor; `subject` names the file in failures.
Result<std::string> readOpen(int descriptor, std::string_view subject, uint64_t largest) {
  struct Closer {
    int descriptor;
    ~Closer() { ::close(descriptor); }
  } closer{descriptor};
  struct stat status;
  if (::fstat(descriptor, &status) != 0) return systemFailure(subject, errno);
  if (!S_ISREG(status.st_mode))
    return Failure{std::string(subject), "is " + std::string(kindOfFile(status.st_mode)) + ", not a regular file"};
  if (static_cast<uint64_t>(status.st_size) > largest)
    return Failure{std::string(subject), "is larger than " + sizeInWords(largest)};
  std::string contents(static_cast<std::size_t>(status.st_size), '\0');
  std::size_t done = 0;
  while (done < contents.size()) {
    ssize_t got = ::read(descriptor, contents.data() + done, contents.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return systemFailure(subject, errno);
    if (got == 0) break;  // the file shrank while it was read
    done += static_cast<std::size_t>(got);
  }
  contents.resize(done);
  return contents;
}

// O_NONBLOCK: opening a FIFO would otherwise wait for a writer, and a device could wait for
// anything. It does not change how a regular file reads.
constexpr int kOpenFlags = kReadFileFlags;

// One name, no folder in it: not empty, no '/', not "." or "..".
bool isPlainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

// Reads the file at `real`, a path that holds no link; O_NOFOLLOW refuses one put in place of
// its last part since. `relative` names the file in failures.
Result<std::string> openAndRead(const std::string& real, std::string_view relative, uint64_t largest) {
  int descriptor = ::open(real.c_str(), kOpenFlags | O_NOFOLLOW);
  if (descriptor < 0) {
    if (errno == ELOOP) return Failure{std::string(relative), "was replaced by a link while it was read"};
    return systemFailure(relative, errno);
  }
  return readOpen(descriptor, relative, largest);
}

}  // namespace

std::string sizeInWords(uint64_t bytes) {
  constexpr uint64_t mebibyte = uint64_t{1} << 20;
  if (bytes >= mebibyte && bytes % mebibyte == 0) return std::to_string(bytes / mebibyte) + " MiB";
  return std::to_string(bytes) + " bytes";
}

Result<std::string> readOpenFile(int descriptor, std::string_view subject, uint64_t largest) {
  return readOpen(descriptor, subject, largest);
}

Result<std::string> readFile(std::string_view path, uint64_t largest) {
  if (path.empty()) return Failure{"", "an empty path names no file"};
  std::string name(path);
  int descriptor = ::open(name.c_str(), kOpenFlags);
  if (descriptor < 0) return systemFailure(path, errno);
  return readOpen(descriptor, path, largest);
}

Result<std::string> readFileInside(std::string_view folder, std::string_view relative, uint64_t largest) {
  std::string candidate = std::string(folder) + "/" + std::string(relative);
  // A plain file name in the canonical folder that is no link is its own real path: nothing
  // is left to resolve. Opening it without following a link tells which it is.
  if (isPlainName(relative)) {
    int descriptor = ::open(candidate.c_str(), kOpenFlags | O_NOFOLLOW);
    if (descriptor >= 0) return readOpen(descriptor, relative, largest);
    if (errno != ELOOP) return systemFailure(relative, errno);
  } else {
    struct stat status;
    if (::lstat(candidate.c_str(), &status) != 0) return systemFailure(relative, errno);
  }
  char resolved[PATH_MAX];
  if (!::realpath(candidate.c_str(), resolved)) {
    if (errno == ENOENT) return Failure{std::string(relative), "is a link to nothing"};
    return systemFailure(relative, errno);
  }
  std::string real(resolved);
  if (!real.starts_with(std::string(folder) + "/"))
    return Failure{std::string(relative), "resolves to " + quotedText(real) + ", outside " + quotedText(folder)};
  return openAndRead(real, relative, largest);
}

}  // namespace kr
