/*
 * Copies text to an output string and replaces what should not reach a terminal raw with visible
 * escapes. appendPrintable handles ASCII bytes directly and passes anything from 0x80 up to
 * decodeAt, which either recognises a whole UTF-8 sequence or reports length 0. Whole sequences
 * are copied or escaped as one code point, and other bytes are escaped one at a time.
 */
#include "base/PrintableText.h"

#include <cstddef>

namespace kr {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The code point of the well-formed UTF-8 sequence at text[at] and its length in bytes, or a
// length of 0 when the bytes there are not one (overlong, a surrogate, beyond U+10FFFF, cut off).
struct Decoded {
  char32_t codePoint;
  std::size_t length;
};

Decoded decodeAt(std::string_view text, std::size_t at) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  unsigned char lead = byte(0);
  std::size_t length;
  char32_t smallest;
  char32_t codePoint;
  // Leads 0xC0 and 0xC1 could only begin overlong forms, and those above 0xF4 only code points
  // beyond U+10FFFF, so they are left out.
  if (lead >= 0xC2 && lead <= 0xDF) length = 2, smallest = 0x80, codePoint = lead & 0x1F;
  else if (lead >= 0xE0 && lead <= 0xEF) length = 3, smallest = 0x800, codePoint = lead & 0x0F;
  else if (lead >= 0xF0 && lead <= 0xF4) length = 4, smallest = 0x10000, codePoint = lead & 0x07;
  else return {0, 0};
  if (text.size() - at < length) return {0, 0};
  for (std::size_t i = 1; i < length; ++i) {
    if (!isContinuation(byte(i))) return {0, 0};
    codePoint = (codePoint << 6) | (byte(i) & 0x3F);
  }
  // `smallest` catches overlong forms the lead byte does not reveal: E0 80 80 decodes to 0, below
  // 0x800.
  if (codePoint < smallest || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return {0, 0};
  return {codePoint, length};
}

bool isHiddenCodePoint(char32_t c) {
  return (c >= 0x80 && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

void appendByteEscape(std::string& out, unsigned char byte) {
  out += "\\x";
  out += kHexDigits[byte >> 4];
  out += kHexDigits[byte & 15];
}

void appendCodePointEscape(std::string& out, char32_t c) {
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHexDigits[(c >> shift) & 15];
}

}  // namespace

void appendPrintable(std::string& out, std::string_view text) {
  out.reserve(out.size() + text.size());
  for (std::size_t at = 0; at < text.size();) {
    auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x80) {
      switch (byte) {
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\\': out += "\\\\"; break;
        default:
          if (byte < 0x20 || byte == 0x7F) appendByteEscape(out, byte);
          else out += static_cast<char>(byte);
      }
      ++at;
      continue;
    }
    Decoded decoded = decodeAt(text, at);
    if (decoded.length == 0) {
      appendByteEscape(out, byte);
      // Moves on by one byte only, so a valid character right after a broken sequence survives: E2
      // 80 41 gives \xE2\x80A.
      ++at;
    } else {
      if (isHiddenCodePoint(decoded.codePoint)) appendCodePointEscape(out, decoded.codePoint);
      else out.append(text.substr(at, decoded.length));
      at += decoded.length;
    }
  }
}

std::string printable(std::string_view text) {
  std::string out;
  appendPrintable(out, text);
  return out;
}

}  // namespace kr
