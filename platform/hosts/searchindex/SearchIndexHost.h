// The search-index host: plays the on-device search index with the pass re-index extension.
// It starts the staged JevrinLumeskIndexExtension through the extension runtime, asks it to
// re-index every pass, then a few passes by identifier (one of them unknown), waits for each
// acknowledgement, and searches the index that the pass library wrote. kr-search-index and the
// tour run it; every line it reports goes to `say`, raw: the printer escapes it.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Export.h"

namespace kr::searchindex {

struct HostOptions {
  std::filesystem::path staging;
  // The pass folder; empty: the staging tree's data/passes.
  std::filesystem::path passes;
  // The index file; empty: a new one in a temporary folder, removed at the end.
  std::filesystem::path index;
  // What to search for after re-indexing; empty: a few sample searches.
  std::vector<std::string> queries;
};

// 0 when every request was answered and acknowledged and every search ran; 1 otherwise.
KR_EXPORT int runSearchIndexHost(const HostOptions& options, const std::function<void(std::string_view)>& say);

}  // namespace kr::searchindex
