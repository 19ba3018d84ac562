// The property list that a program carries inside its own file, for a deliverable that has no
// bundle folder (the daemon). kr_embed_property_list (cmake/KRBundle.cmake) puts the bytes of
// its Info.json into the ELF section "kr_property_list"; this reads them back from the file's
// section table, without running or mapping the file. Safe on any thread.
#pragma once

#include <string>
#include <string_view>

#include "runtime/Export.h"
#include "support/Result.h"

namespace kr {

// The bytes of `file`'s embedded property list, or a failure that names `file` and says why:
// it cannot be read (and why), is not an ELF file, or holds no such section.
KR_EXPORT Result<std::string> readEmbeddedPropertyList(std::string_view file);

}  // namespace kr
