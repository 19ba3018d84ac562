#include "base/FileContents.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kr {

// Plain system calls: a stream object would cost more than the read of a small file.
FileReadResult readFileContents(const std::string& path, uint64_t largest, std::string& contents, std::string* why) {
  int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) {
    if (errno == ENOENT) return FileReadResult::Missing;
    if (why) *why = std::strerror(errno);
    return FileReadResult::Unreadable;
  }
  struct Closer {
    int descriptor;
    ~Closer() { ::close(descriptor); }
  } closer{descriptor};
  struct stat status;
  if (::fstat(descriptor, &status) != 0) {
    if (why) *why = std::strerror(errno);
    return FileReadResult::Unreadable;
  }
  if (!S_ISREG(status.st_mode)) return FileReadResult::NotAFile;
  if (static_cast<uint64_t>(status.st_size) > largest) return FileReadResult::TooLarge;
  contents.resize(static_cast<std::size_t>(status.st_size));
  std::size_t done = 0;
  while (done < contents.size()) {
    ssize_t got = ::read(descriptor, contents.data() + done, contents.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      if (why) *why = std::strerror(errno);
      return FileReadResult::Unreadable;
    }
    if (got == 0) break;  // the file shrank while it was read
    done += static_cast<std::size_t>(got);
  }
  contents.resize(done);
  return FileReadResult::Read;
}

}  // namespace kr
