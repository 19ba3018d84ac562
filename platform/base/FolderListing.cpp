#include "base/FolderListing.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace kr {

Result<std::vector<std::string>> listFolder(std::string_view folder) {
  auto failure = [&](int error) { return Failure{std::string(folder), std::strerror(error), error}; };
  if (folder.empty()) return failure(ENOENT);
  // Read straight from the descriptor into a buffer on the stack: a host lists its folder once,
  // on its way to loading what it holds, and the directory stream's own buffer would be one
  // more allocation on that way.
  int descriptor = ::open(std::string(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return failure(errno);
  std::vector<std::string> names;
  alignas(dirent64) char buffer[4096];
  int readError = 0;
  for (;;) {
    ssize_t got = ::getdents64(descriptor, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) readError = errno;
    if (got <= 0) break;
    for (ssize_t at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
      std::string_view name = entry->d_name;
      if (name != "." && name != "..") names.emplace_back(name);
      at += entry->d_reclen;
    }
  }
  ::close(descriptor);
  if (readError != 0) return failure(readError);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace kr
