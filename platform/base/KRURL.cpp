/*
 * Splits a text into the parts of a URL and checks the characters of each part on the way.
 * KRURL::parse allocates the object and lets KRURLParser fill in its private fields; the parser
 * cuts off the fragment and the query from the back, then reads scheme, authority and path from
 * the front. The first error ends the parse with a reason and an offset, and the half-filled
 * object is dropped. File URLs are first written out as text and then take the same path, and the
 * message functions at the end wrap the parts in autoreleased objects.
 */
#include "base/KRURL.h"

#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <functional>

#include "base/KRNumber.h"
#include "base/KRString.h"
#include "runtime/Autorelease.h"
#include "runtime/ClassDefinition.h"
#include "runtime/RootMessages.h"

namespace {

bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHex(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool isUnreserved(char c) { return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~'; }
bool isSubDelimiter(char c) {
  return c == '!' || c == '$' || c == '&' || c == '\'' || c == '(' || c == ')' || c == '*' || c == '+' || c == ',' ||
         c == ';' || c == '=';
}
// What may stand in a path segment, a query or a fragment, escapes aside.
bool isPathCharacter(char c) { return isUnreserved(c) || isSubDelimiter(c) || c == ':' || c == '@'; }

// Expects a character that isHex has accepted. Setting bit 0x20 turns an upper-case letter into
// its lower-case form: 'B' becomes 'b', which gives 1 + 10 = 11.
int hexValue(char c) {
  if (isDigit(c)) return c - '0';
  return (c | 0x20) - 'a' + 10;
}

std::string printable(char c) {
  char text[16];
  auto byte = static_cast<unsigned char>(c);
  // Bytes outside printable ASCII are shown as a number, so an error message never carries a raw
  // control byte or half of a UTF-8 sequence.
  if (byte >= 0x20 && byte < 0x7F)
    std::snprintf(text, sizeof text, "'%c'", c);
  else
    std::snprintf(text, sizeof text, "byte 0x%02X", byte);
  return text;
}

}  // namespace

namespace kr {

std::string percentEncoded(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (isUnreserved(c)) {
      out += c;
    } else {
      // The byte must be unsigned before it is shifted: where char is signed, a byte such as 0xC3
      // would be negative and index before the start of kHex. Here it gives "%C3".
      auto byte = static_cast<unsigned char>(c);
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    }
  }
  return out;
}

std::optional<std::string> percentDecoded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // Both digits must lie inside the text: in "a%4" the '%' is at 1 and 1 + 2 reaches the size 3,
    // so the escape is malformed.
    if (i + 2 >= text.size() || !isHex(text[i + 1]) || !isHex(text[i + 2])) return std::nullopt;
    out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
    i += 2;
  }
  return out;
}

}  // namespace kr

// Works on a view, so the text must outlive the parser. parse and parseAuthority write straight
// into the KRURL they are given and may leave it partly filled when they return false; `error`
// then holds the reason.
struct KRURLParser {
  std::string_view text;
  std::string error;

  // Returns false so that a check can record its reason and leave in one statement.
  bool fail(std::size_t at, const std::string& reason) {
    error = "not a URL: " + reason + " at offset " + std::to_string(at);
    return false;
  }

  // Checks text[from, to) against `allowed`, escapes included.
  bool check(std::size_t from, std::size_t to, const char* part, bool (*allowed)(char)) {
    for (std::size_t i = from; i < to; ++i) {
      char c = text[i];
      if (c == '%') {
        // The bound is the end of the part, not of the text, so an escape cannot borrow its digits
        // from the next part: "%4" before a '/' is refused.
        if (i + 2 >= to || !isHex(text[i + 1]) || !isHex(text[i + 2]))
          return fail(i, std::string("malformed escape in the ") + part);
        i += 2;
      } else if (!allowed(c)) {
        return fail(i, printable(c) + " is not allowed in the " + part);
      }
    }
    return true;
  }

  bool parse(KRURL& url) {
    std::size_t end = text.size();
    // Fragment and query first: what follows '#' or '?' is not part of the path.
    std::size_t hash = text.find('#');
    // The first '#' starts the fragment and `end` moves back to it, so that a '?' inside the
    // fragment is not taken for a query. A second '#' fails the check, as it is not among the
    // allowed characters.
    if (hash != std::string_view::npos) {
      if (!check(hash + 1, end, "fragment", [](char c) { return isPathCharacter(c) || c == '/' || c == '?'; }))
        return false;
      url.fragment_ = std::string(text.substr(hash + 1));
      end = hash;
    }
    std::size_t question = text.substr(0, end).find('?');
    if (question != std::string_view::npos) {
      if (!check(question + 1, end, "query", [](char c) { return isPathCharacter(c) || c == '/' || c == '?'; }))
        return false;
      // The part is set even when nothing follows the '?', which keeps an empty query apart from
      // none.
      url.query_ = std::string(text.substr(question + 1, end - question - 1));
      end = question;
    }

    std::size_t at = 0;
    // A scheme is letters first, then letters, digits, "+-.", up to the first ':' before any '/'.
    std::size_t colon = text.substr(0, end).find(':');
    std::size_t slash = text.substr(0, end).find('/');
    // A ':' after a '/' belongs to the path or the authority: "a/b:c" is all path, and in "//h:80"
    // the colon introduces a port.
    if (colon != std::string_view::npos && (slash == std::string_view::npos || colon < slash)) {
      if (colon == 0) return fail(0, "empty scheme");
      if (!isAlpha(text[0])) return fail(0, "a scheme must begin with a letter");
      for (std::size_t i = 1; i < colon; ++i) {
        char c = text[i];
        if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.')
          return fail(i, printable(c) + " is not allowed in the scheme");
      }
      url.scheme_ = std::string(text.substr(0, colon));
      at = colon + 1;
    }

    if (text.substr(at, end - at).starts_with("//")) {
      std::size_t authorityStart = at + 2;
      std::size_t authorityEnd = text.find('/', authorityStart);
      if (authorityEnd == std::string_view::npos || authorityEnd > end) authorityEnd = end;
      if (!parseAuthority(url, authorityStart, authorityEnd)) return false;
      at = authorityEnd;
    }

    if (!check(at, end, "path", [](char c) { return isPathCharacter(c) || c == '/'; })) return false;
    // percentDecoded has a value here because check has just refused malformed escapes; the user
    // and host below depend on the same order. Decoding comes after splitting, so an escaped
    // delimiter such as "%3F" cannot start a new part.
    url.path_ = *kr::percentDecoded(text.substr(at, end - at));
    return true;
  }

  bool parseAuthority(KRURL& url, std::size_t from, std::size_t to) {
    std::size_t hostStart = from;
    // The user part is removed before the port is looked for, since it may contain ':' itself:
    // "u:p@h:80" gives user "u:p", host "h" and port 80. With two '@' the last one divides, and
    // the check then refuses the other.
    std::size_t atSign = text.substr(from, to - from).rfind('@');
    if (atSign != std::string_view::npos) {
      atSign += from;
      if (!check(from, atSign, "user", [](char c) { return isUnreserved(c) || isSubDelimiter(c) || c == ':'; }))
        return false;
      url.user_ = *kr::percentDecoded(text.substr(from, atSign - from));
      hostStart = atSign + 1;
    }
    std::size_t hostEnd = to;
    // A bracketed host contains colons of its own, so its end is the ']' and not the first ':'.
    // The brackets stay part of the stored host.
    if (hostStart < to && text[hostStart] == '[') {
      std::size_t close = text.substr(hostStart, to - hostStart).find(']');
      if (close == std::string_view::npos) return fail(hostStart, "'[' without ']' in the host");
      close += hostStart;
      for (std::size_t i = hostStart + 1; i < close; ++i)
        if (!isHex(text[i]) && text[i] != ':' && text[i] != '.') return fail(i, printable(text[i]) + " is not allowed in an IPv6 host");
      hostEnd = close + 1;
      if (hostEnd < to && text[hostEnd] != ':') return fail(hostEnd, printable(text[hostEnd]) + " after the host");
    } else {
      std::size_t portColon = text.substr(hostStart, to - hostStart).find(':');
      if (portColon != std::string_view::npos) hostEnd = hostStart + portColon;
      if (!check(hostStart, hostEnd, "host", [](char c) { return isUnreserved(c) || isSubDelimiter(c); })) return false;
    }
    url.host_ = *kr::percentDecoded(text.substr(hostStart, hostEnd - hostStart));
    if (hostEnd < to) {
      std::string_view digits = text.substr(hostEnd + 1, to - hostEnd - 1);
      // A ':' with nothing after it is accepted and leaves the port absent.
      if (digits.empty()) return true;
      unsigned value = 0;
      auto [last, status] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
      // All digits must be consumed, so "80x" fails on `last`, while a number too large for
      // unsigned fails on `status`. The range test must come before the cast below, which would
      // turn 65536 into 0.
      if (status != std::errc() || last != digits.data() + digits.size() || value > 65535 || !isDigit(digits[0]))
        return fail(hostEnd + 1, "the port '" + std::string(digits) + "' is not a number from 0 to 65535");
      url.port_ = static_cast<uint16_t>(value);
    }
    return true;
  }
};

kr::Result<kr::Strong<KRURL>> KRURL::parse(std::string_view text) {
  kr::Strong<KRURL> url = kr::objectCast<KRURL>(kr::send(KRURL::classObject(), sel::alloc));
  KRURLParser parser{text, {}};
  if (!parser.parse(*url)) return kr::Failure{std::string(text), parser.error};
  // The text is stored only after the parse has succeeded; equality, hash and description are all
  // taken from it.
  url->text_ = std::string(text);
  return url;
}

kr::Strong<KRURL> KRURL::make(std::string_view text) { return parse(text).value_or(nullptr); }

kr::Strong<KRURL> KRURL::makeFileURL(std::string_view path) {
  std::string absolute(path);
  if (!absolute.starts_with('/')) {
    char directory[4096];
    std::string base = getcwd(directory, sizeof directory) ? directory : "";
    absolute = base + (base.ends_with('/') ? "" : "/") + absolute;
  }
  std::string text = "file://";
  std::size_t start = 0;
  // Each segment is escaped on its own so that the slashes stay separators.
  while (start <= absolute.size()) {
    std::size_t slash = absolute.find('/', start);
    if (slash == std::string::npos) slash = absolute.size();
    text += kr::percentEncoded(std::string_view(absolute).substr(start, slash - start));
    // The last segment ends at the end of the path and gets no slash, so a trailing slash appears
    // in the result only if the path had one.
    if (slash < absolute.size()) text += '/';
    start = slash + 1;
  }
  return make(text);
}

namespace {

KRString* optionalText(const std::optional<std::string>& part) {
  return part ? kr::autorelease(KRString::make(*part)) : nullptr;
}

KRURL* URLWithString(KRClass*, KRString* text) {
  if (!text) return nullptr;
  kr::Strong<KRURL> url = KRURL::make(text->view());
  return url ? kr::autorelease(std::move(url)) : nullptr;
}
KRURL* fileURLWithPath(KRClass*, KRString* path) {
  if (!path) return nullptr;
  kr::Strong<KRURL> url = KRURL::makeFileURL(path->view());
  return url ? kr::autorelease(std::move(url)) : nullptr;
}
KRString* absoluteString(KRURL* self) { return kr::autorelease(KRString::make(self->text())); }
KRString* scheme(KRURL* self) { return optionalText(self->scheme()); }
KRString* host(KRURL* self) { return optionalText(self->host()); }
KRNumber* port(KRURL* self) {
  // The cast selects the signed kind of KRNumber; a plain uint16_t would go through the template
  // and become an unsigned one.
  return self->port() ? kr::autorelease(KRNumber::make(static_cast<int64_t>(*self->port()))) : nullptr;
}
KRString* path(KRURL* self) { return kr::autorelease(KRString::make(self->path())); }
KRString* query(KRURL* self) { return optionalText(self->query()); }
KRString* fragment(KRURL* self) { return optionalText(self->fragment()); }
bool isFileURL(KRURL* self) { return self->isFileURL(); }
bool isEqual(KRURL* self, KRObject* object) {
  auto* other = kr::objectCast<KRURL>(object);
  return other && other->text() == self->text();
}
uint64_t urlHash(KRURL* self) { return std::hash<std::string>{}(self->text()); }

}  // namespace

KR_CLASS(KRURL, KRObject, kr::classMethod<&URLWithString>(sel::URLWithString_),
         kr::classMethod<&fileURLWithPath>(sel::fileURLWithPath_),
         kr::instanceMethod<&absoluteString>(sel::absoluteString), kr::instanceMethod<&scheme>(sel::scheme),
         kr::instanceMethod<&host>(sel::host), kr::instanceMethod<&port>(sel::port),
         kr::instanceMethod<&path>(sel::path), kr::instanceMethod<&query>(sel::query),
         kr::instanceMethod<&fragment>(sel::fragment), kr::instanceMethod<&isFileURL>(sel::isFileURL),
         kr::instanceMethod<&isEqual>(sel::isEqual_), kr::instanceMethod<&urlHash>(sel::hash),
         kr::instanceMethod<&absoluteString>(sel::description))
