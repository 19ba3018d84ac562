// Extension points: what a kind of extension program's principal object must be, and how the
// platform sets it up once it is made.
//
// A program's property list names its extension point ("host": {"extensionPoint": ...}); the
// platform library of that point registers it with KR_EXTENSION_POINT. The runtime refuses a
// principal class that the point does not accept, and calls preparePrincipal once, right after
// it has made the principal object (with alloc and init): a notification content view, for
// one, is loaded and presented by the host's own view controller. A program whose property
// list names no extension point gets its principal object made and served as it is.
// Registration happens while libraries load; lookups take the registry's lock.
#pragma once

#include <string>
#include <string_view>

#include "runtime/Export.h"
#include "runtime/KRClass.h"
#include "runtime/Strong.h"
#include "support/Result.h"

namespace kr {

struct ExtensionPoint {
  const char* name;
  // Succeeds when `cls` may be the principal class; otherwise says why not (null: every class may).
  Result<void> (*acceptsPrincipalClass)(KRClass* cls);
  // Sets up a new principal object; what it hands back lives as long as the principal (null: nothing to do).
  Strong<KRObject> (*preparePrincipal)(KRObject* principal);
};

// A second point of the same name is refused with a diagnostic.
KR_EXPORT void registerExtensionPoint(const ExtensionPoint& point);
KR_EXPORT const ExtensionPoint* findExtensionPoint(std::string_view name);

}  // namespace kr

#define KR_EXTENSION_POINT(Identifier, ...)                                                       \
  namespace {                                                                                     \
  [[maybe_unused]] const bool kr_extension_point_##Identifier = (::kr::registerExtensionPoint(::kr::ExtensionPoint __VA_ARGS__), true); \
  }
