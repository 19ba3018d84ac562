// The passes that the pass library keeps: one JSON file each in the pass folder.
//
//   {"uniqueID": "boarding-117", "kind": "boardingPass", "organizationName": "Northwind Air",
//    "description": "Boarding pass, flight 117 to Lisbon", "fields": {"Gate": "B12", "Seat": "14C"}}
//
// "uniqueID" and "description" are required strings; "organizationName" and "kind" are
// optional strings; "fields" is an optional object whose values are strings. No other member
// is allowed. Only files whose names end in ".json" are passes; a file larger than 1 MiB, a
// file that is not a pass, or a second pass with a unique identifier already read is
// unreadable and is named, with the reason, in what the folder gives. Pure functions; any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/Result.h"

namespace kr::passes {

inline constexpr uint64_t kLargestPassFile = 1 << 20;

struct StoredPass {
  std::string uniqueID;
  std::string file;  // the file's name within the pass folder
  std::string kind;
  std::string organizationName;
  std::string description;
  std::string fields;  // "label value" for each field, one per line: the text the index searches
};

struct UnreadablePassFile {
  std::string file;
  std::string reason;
};

struct PassFolderContents {
  std::vector<StoredPass> passes;  // in the order of their file names
  std::vector<UnreadablePassFile> unreadable;
};

// The pass in `text`, read from the file `file`, or why it is not one (the subject is the file).
Result<StoredPass> parsePass(std::string_view text, std::string file);

// Every pass of `folder`, or why the folder itself cannot be read.
Result<PassFolderContents> readPassFolder(const std::filesystem::path& folder);

}  // namespace kr::passes
