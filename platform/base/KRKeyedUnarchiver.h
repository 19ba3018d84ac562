// KRKeyedUnarchiver: makes objects again from a keyed archive (see KRKeyedArchiver.h).
//
// Decoding is secure: the root object is made only when its class is one that the caller
// allows, and every object in the archive only when its class is registered and answers
// supportsSecureCoding with true. The whole archive is checked before any object is made, so an
// archive that is truncated, corrupt, names an unknown or disallowed class, or holds a value of
// no known kind gives an error and makes no object; a value read as another kind than it holds
// fails the archive too, and the object made so far is dropped.
//
//   KRClass* allowed[] = {BLXCardService::classObject()};
//   kr::Result<kr::Strong<KRObject>> restored = KRKeyedUnarchiver::unarchivedObjectOfClasses(allowed, data);
//   if (!restored) report(restored.error().message());
//
// An unarchiver is made for one archive and used on one thread.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "base/KRCoding.h"
#include "runtime/KRClass.h"
#include "runtime/Strong.h"
#include "support/Result.h"

class KR_EXPORT KRKeyedUnarchiver : public KRObject {
  KR_OBJECT(KRKeyedUnarchiver);

 public:
  ~KRKeyedUnarchiver() override;

  // The restored root object, never null.
  static kr::Result<kr::Strong<KRObject>> unarchivedObjectOfClasses(std::span<KRClass* const> allowedClasses,
                                                        std::string_view data);

  bool containsValueForKey(KRString* key);
  KRObject* decodeObjectOfClass(KRClass* cls, KRString* key);
  bool decodeBoolForKey(KRString* key);
  int64_t decodeInt64ForKey(KRString* key);
  double decodeDoubleForKey(KRString* key);

 protected:
  KRKeyedUnarchiver() = default;

 public:
  // What an archive being written or read holds; private to the library's code.
  struct State;

 private:
  std::unique_ptr<State> state_;
};
