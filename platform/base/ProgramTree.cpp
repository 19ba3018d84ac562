/*
 * Finds the running program through /proc/self/exe, or through argv0 when that link cannot be
 * read, and derives the tree from two levels up.
 */
#include "base/ProgramTree.h"

#include <system_error>

namespace kr {

std::filesystem::path programTree(const char* argv0) {
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) self = std::filesystem::absolute(argv0 ? argv0 : "", error);
  std::filesystem::path prefix = self.parent_path().parent_path();
  if (std::filesystem::is_directory(prefix / "staging", error)) return prefix / "staging";
  return prefix;
}

}  // namespace kr
