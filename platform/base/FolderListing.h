// The one way the platform lists a folder that comes from outside, such as a host's plug-ins
// folder: the names of its entries, in name order.
//
//   kr::Result<std::vector<std::string>> names = kr::listFolder(folder);
//   if (!names && names.error().systemError != ENOENT) report(names.error().message());
//
// Nothing is opened but the folder itself, and no entry is looked at: what an entry is, is for
// whoever opens it to check. Safe to call from any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/Result.h"

namespace kr {

// The names of the entries of the folder `folder` ("." and ".." left out), sorted by byte
// value. A failure names `folder`; its reason is the system's ("No such file or directory",
// "Not a directory", "Permission denied") and its systemError the error number.
Result<std::vector<std::string>> listFolder(std::string_view folder);

}  // namespace kr
