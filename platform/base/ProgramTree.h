// Where a platform program finds the tree it was shipped in: lib/, plugins/<host>/,
// extensions/, accessibility/, daemon/.
//
//   std::filesystem::path tree = kr::programTree(argv[0]);
//
// A program built into <build>/bin finds <build>/staging; one installed into <prefix>/bin
// (cmake --install --prefix <prefix>) finds <prefix>. Every tool finds its tree this way.
#pragma once

#include <filesystem>

#include "runtime/Export.h"

namespace kr {

KR_EXPORT std::filesystem::path programTree(const char* argv0);

}  // namespace kr
