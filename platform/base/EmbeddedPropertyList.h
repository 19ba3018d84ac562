// The property list that a program carries inside its own file, for a deliverable that has no
// bundle folder (the daemon). kr_embed_property_list (cmake/KRBundle.cmake) puts the bytes of
// its Info.json into the ELF section "kr_property_list"; this reads them back from the file's
// section table, without running or mapping the file. Safe on any thread.
#pragma once

#include <string>
#include <string_view>

#include "runtime/Export.h"

namespace kr {

// The bytes of `file`'s embedded property list. False, with `error` set to "<file>: <reason>",
// when the file cannot be read, is not an ELF file or holds no such section.
KR_EXPORT bool readEmbeddedPropertyList(std::string_view file, std::string& text, std::string* error);

}  // namespace kr
