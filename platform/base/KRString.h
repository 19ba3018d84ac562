// KRString: an immutable string of UTF-8 text.
//
// isEqualToString: compares the characters exactly, letter case included. Constant strings
// (KR_STR("...")) are interned: one object for each text, the same at every use, never
// destroyed. Strings are immutable and so may be shared between threads freely.
#pragma once

#include <string>
#include <string_view>

#include "runtime/KRObject.h"
#include "runtime/Message.h"
#include "runtime/Strong.h"

class KR_EXPORT KRString : public KRObject {
  KR_OBJECT(KRString);

 public:
  static kr::Strong<KRString> make(std::string_view text);
  const std::string& text() const { return text_; }
  std::string_view view() const { return text_; }

 protected:
  KRString() = default;

 private:
  std::string text_;
};

KR_MESSAGE(isEqualToString_, "isEqualToString:", bool(KRString*));
KR_MESSAGE(length, "length", uint64_t());
KR_MESSAGE(UTF8String, "UTF8String", const char*());
KR_MESSAGE(stringWithUTF8String_, "stringWithUTF8String:", KRString*(const char*));

namespace kr {
// The interned, immortal string for `text`.
KR_EXPORT KRString* constantString(std::string_view text);
}  // namespace kr

// A constant string: the same object at every use of the same text, in every library.
#define KR_STR(literal) \
  ([]() -> KRString* { static KRString* const constant = ::kr::constantString(literal); return constant; }())
