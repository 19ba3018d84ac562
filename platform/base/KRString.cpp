/*
 * Builds string objects that hold their own copy of the text, and answers the string messages
 * through the functions registered in KR_CLASS at the end. Strings made on request go out
 * autoreleased, while constantString keeps one object for each text in a locked table and hands
 * that same object to later callers.
 */
#include "base/KRString.h"

#include <cstdio>
#include <functional>
#include <string>
#include <unordered_map>

#include "runtime/Autorelease.h"
#include "runtime/ClassDefinition.h"
#include "support/ProcessLifetime.h"
#include "runtime/RootMessages.h"
#include "support/ThreadSafety.h"

kr::Strong<KRString> KRString::make(std::string_view text) {
  kr::Strong<KRString> string = kr::objectCast<KRString>(kr::send(KRString::classObject(), sel::alloc));
  string->text_.assign(text);
  return string;
}

namespace kr {

namespace detail {
KRString* instanceDescription(KRObject* self) {
  char text[256];
  std::snprintf(text, sizeof text, "<%s: %p>", self->isa()->name(), static_cast<void*>(self));
  return autorelease(KRString::make(text));
}
KRString* classDescription(KRClass* self) { return autorelease(KRString::make(self->name())); }
}  // namespace detail

namespace {

// The constant strings made so far, from any thread; kept until the process ends.
struct ConstantStrings {
  kr::Mutex lock;
  std::unordered_map<std::string, KRString*> byText KR_GUARDED_BY(lock);
};

}  // namespace

KRString* constantString(std::string_view text) {
  static ProcessLifetime<ConstantStrings> constants;
  ConstantStrings& made = *constants;
  // The lock covers the search and the insertion together; otherwise two threads asking for the
  // same new text could each make an object, and equal constants would no longer be one pointer.
  kr::MutexLock guard(made.lock);
  auto found = made.byText.find(std::string(text));
  if (found != made.byText.end()) return found->second;
  KRString* string = immortal(KRString::make(text));
  made.byText.emplace(std::string(text), string);
  return string;
}

}  // namespace kr

namespace {

// A null `other` is unequal, which isEqual relies on when its cast yields null.
bool isEqualToString(KRString* self, KRString* other) { return other && self->text() == other->text(); }
bool isEqual(KRString* self, KRObject* other) {
  return other == self || isEqualToString(self, kr::objectCast<KRString>(other));
}
// Hashes the same text that isEqualToString compares, so equal strings have equal hashes.
uint64_t stringHash(KRString* self) { return std::hash<std::string>{}(self->text()); }
KRString* describeItself(KRString* self) { return self; }
// Counts bytes of UTF-8, not characters: "é" has length 2.
uint64_t stringLength(KRString* self) { return self->text().size(); }
const char* utf8(KRString* self) { return self->text().c_str(); }
KRString* stringWithUTF8String(KRClass*, const char* text) {
  // A null pointer must stop here, since a std::string_view cannot be built from one.
  return text ? kr::autorelease(KRString::make(text)) : nullptr;
}

}  // namespace

KR_CLASS(KRString, KRObject, kr::instanceMethod<&isEqualToString>(sel::isEqualToString_),
         kr::instanceMethod<&isEqual>(sel::isEqual_), kr::instanceMethod<&stringHash>(sel::hash),
         kr::instanceMethod<&describeItself>(sel::description), kr::instanceMethod<&stringLength>(sel::length),
         kr::instanceMethod<&utf8>(sel::UTF8String),
         kr::classMethod<&stringWithUTF8String>(sel::stringWithUTF8String_))
