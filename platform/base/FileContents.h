// Reading a whole file of bounded size into memory, for the property lists, string tables and
// program files that the base library looks into. Safe to call from any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kr {

enum class FileReadResult { Read, Missing, NotAFile, TooLarge, Unreadable };

// Reads `path` into `contents` when it is a regular file of at most `largest` bytes. On
// Unreadable, `why` holds the system's reason.
FileReadResult readFileContents(const std::string& path, uint64_t largest, std::string& contents, std::string* why = nullptr);

}  // namespace kr
