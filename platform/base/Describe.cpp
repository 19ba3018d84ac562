#include "base/Describe.h"

#include <cstdio>

#include "base/KRString.h"
#include "runtime/Autorelease.h"
#include "runtime/RootMessages.h"

namespace kr {

std::string describe(const KRObject* object) {
  if (!object) return "(null)";
  AutoreleaseScope scope;
  KRString* text = send(object, sel::description);
  return text ? text->text() : std::string("(null)");
}

namespace {

bool isPlainWord(std::string_view text) {
  if (text.empty()) return false;
  for (unsigned char c : text) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                 c == '.' || c == '/' || c == ':' || c == '-';
    if (!plain) return false;
  }
  return true;
}

std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\x%02X", c);
          out += escape;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
  return out;
}

}  // namespace

std::string describeAsItem(const KRObject* object) {
  auto* string = objectCast<KRString>(const_cast<KRObject*>(object));
  if (!string) return describe(object);
  return isPlainWord(string->view()) ? string->text() : quoted(string->view());
}

}  // namespace kr
