// The one way the platform reads a file that comes from outside — a property list, a string
// table, a program's file — whole, of bounded size:
//
//   kr::Result<std::string> text = kr::readFileInside(bundleFolder, "Info.json", kLargest);
//   if (!text) return text.error().within(bundleFolder);  // "<folder>: Info.json: is a FIFO, not a regular file"
//
// Opening never blocks (a FIFO or a device where a file is expected is refused, not waited on),
// and only a regular file is read. Safe to call from any thread.
#pragma once

#include <fcntl.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "support/Result.h"

namespace kr {

// The contents of the regular file at `path`, of at most `largest` bytes. A failure names
// `path`; its reason says why ("does not exist", "is a folder, not a regular file",
// "is larger than 1 MiB", "cannot be read: Permission denied"), and its systemError is ENOENT
// when nothing is there.
Result<std::string> readFile(std::string_view path, uint64_t largest);

// The same, for the file `relative` below the canonical folder `folder`, refused unless its
// real path (links resolved) lies inside `folder`. A failure names `relative`.
Result<std::string> readFileInside(std::string_view folder, std::string_view relative, uint64_t largest);

// How to open a file for readOpenFile: read-only, closed on exec, and without waiting on a
// FIFO or a device.
inline constexpr int kReadFileFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;

// The same, for a file that the caller opened with kReadFileFlags at `descriptor`, which this
// closes. A failure names `subject`.
Result<std::string> readOpenFile(int descriptor, std::string_view subject, uint64_t largest);

// "1 MiB" for 1 << 20, "300 bytes" for 300: a size limit as the reasons above say it.
std::string sizeInWords(uint64_t bytes);

}  // namespace kr
