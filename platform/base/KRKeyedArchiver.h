// KRKeyedArchiver: writes an object, and the objects and values it holds, as a keyed archive
// (a JSON text). Each object is kept with its class name and its values by key:
//
//   {"archive": "KRKeyedArchive", "version": 1,
//    "root": {"class": "Example", "values": {"count": {"int": 2}, "title": {"string": "Mail"}}}}
//
// Value kinds: "bool", "int", "double", "string", "null" and "object" (a nested object of the
// same form). KRKeyedUnarchiver reads archives back.
//
//   kr::Result<std::string> archived = KRKeyedArchiver::archivedDataWithRootObject(relay);
//   if (!archived) report(archived.error().message());
//
// An archiver is made for one archive and used on one thread.
#pragma once

#include <memory>
#include <string>

#include "base/KRCoding.h"
#include "runtime/KRObject.h"
#include "runtime/Strong.h"
#include "support/Result.h"

class KR_EXPORT KRKeyedArchiver : public KRObject {
  KR_OBJECT(KRKeyedArchiver);

 public:
  ~KRKeyedArchiver() override;

  // Fails for a null root, and for an object that does not answer encodeWithCoder:.
  // The archive's bytes.
  static kr::Result<std::string> archivedDataWithRootObject(KRObject* root);

  void encodeObject(KRObject* object, KRString* key);
  void encodeBool(bool value, KRString* key);
  void encodeInt64(int64_t value, KRString* key);
  void encodeDouble(double value, KRString* key);

 protected:
  KRKeyedArchiver() = default;

 public:
  // What an archive being written or read holds; private to the library's code.
  struct State;

 private:
  std::unique_ptr<State> state_;
};
