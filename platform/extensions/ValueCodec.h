// The value codec: platform values as JSON, for the channel between an extension and its host.
//
// Values travel as plain JSON where JSON has the form: null, strings (KRString), numbers and
// booleans (KRNumber), arrays (KRArray) and objects whose keys are strings (KRDictionary).
// Everything else is a JSON object with the member "$object", which names its kind:
//
//   {"$object": "notification", "request": {...}}      a platform object built from a description
//   {"$object": "dictionary", "entries": [[k, v]...]}  a dictionary whose keys are not all strings,
//                                                      or that has a "$object" key of its own
//   {"$object": "number", "double": "nan"}             a double that JSON cannot spell
//   {"$object": "error", "domain": "...", "code": 3}   a KRError
//   {"$object": "class", "name": "KRString"}           a class object
//   {"$object": "instance", "class": "X",              a new instance of a class that a platform
//    "properties": {"label": "Tea"}}                  library allows to be made from a description
//   {"$object": "reference", "class": "X", "id": 4}    an object of the program that has no
//                                                      description (results only; see objectReference)
//
// Platform libraries add their kinds with KR_OBJECT_KIND (ObjectKind below): a kind decodes its
// description into a new object and, when it names a class, encodes that class's instances.
// docs/extension-channel.md lists every kind. Reading and writing are pure and thread-safe;
// kinds register when their library loads.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/Export.h"
#include "runtime/KRClass.h"
#include "runtime/Strong.h"

namespace kr {

// How deep values may nest, counting every array, dictionary and description.
inline constexpr int kMaximumValueDepth = 64;

// Turns JSON into platform objects. On failure a read gives null and the reader keeps the first
// error, prefixed with where it happened: "params[0].request.content: expected an object".
class KR_EXPORT ValueReader {
 public:
  explicit ValueReader(std::string path = "value") { path_.push_back(std::move(path)); }

  Strong<KRObject> read(const nlohmann::json& value);
  // Reads the member `key` of a description; an absent member reads as null.
  Strong<KRObject> readMember(const nlohmann::json& description, std::string_view key);
  // The same, for a member that must be an instance of T (or null).
  template <class T>
  Strong<T> readMemberOf(const nlohmann::json& description, std::string_view key) {
    Strong<KRObject> value = readMember(description, key);
    if (!value) return nullptr;
    if (!isKindOf(value, T::classObject())) {
      failAt(key, std::string("expected ") + article(T::kClassName) + ", got " + article(value->isa()->name()));
      return nullptr;
    }
    return Strong<T>(static_cast<T*>(value.get()));
  }
  // Fails unless every member of `description` is "$object" or one of `allowed`.
  bool checkMembers(const nlohmann::json& description, std::initializer_list<std::string_view> allowed);

  // Records `reason` at the current place, unless an earlier error is recorded already.
  void fail(std::string_view reason);
  void failAt(std::string_view member, std::string_view reason);
  // The same, for a class that a host may not have made from a description.
  void failClassNotAllowed(std::string_view member, std::string_view reason);
  bool failed() const { return !error_.empty(); }
  // True when the error recorded is a class that may not be made.
  bool classNotAllowed() const { return classNotAllowed_; }
  const std::string& error() const { return error_; }

  // Where the reader is: nested reads add a step for each member or index.
  void enter(std::string step) { path_.push_back(std::move(step)); }
  void leave() { path_.pop_back(); }
  std::string where() const;

  // "a HQNotification", "an IntentHandler".
  static std::string article(std::string_view name);

 private:
  Strong<KRObject> readDescription(const nlohmann::json& description);
  Strong<KRObject> readDictionary(const nlohmann::json& object);
  Strong<KRObject> readEntries(const nlohmann::json& entries);

  std::vector<std::string> path_;
  int depth_ = 0;
  std::string error_;
  bool classNotAllowed_ = false;
};

// Turns platform objects into JSON. The principal object, when given, is marked in references
// ("principal": true), so that a host can tell a result that is the extension's own object.
class KR_EXPORT ValueWriter {
 public:
  explicit ValueWriter(const KRObject* principal = nullptr) : principal_(principal) {}

  nlohmann::json write(const KRObject* object);
  // A reference to an object: {"$object": "reference", "class": ..., "id": ...}.
  nlohmann::json reference(const KRObject* object) const;
  // Every object written as a reference so far, so that whoever sends the value can keep them.
  const std::vector<const KRObject*>& referenced() const { return referenced_; }

  void fail(std::string_view reason);
  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }

 private:
  nlohmann::json writeDictionary(const KRObject* object);

  const KRObject* principal_;
  mutable std::vector<const KRObject*> referenced_;
  int depth_ = 0;
  std::string error_;
};

// A kind of platform object that travels as a description.
struct ObjectKind {
  // The value of "$object" ("notification").
  const char* name;
  // Builds a new object from its description (already known to be an object with this kind);
  // reports problems through the reader.
  Strong<KRObject> (*decode)(const nlohmann::json& description, ValueReader& reader);
  // The class whose instances this kind encodes, or null for a kind that is only read.
  KRClass* (*encodedClass)();
  // The description of an instance of encodedClass (with "$object" set by the writer).
  nlohmann::json (*encode)(const KRObject* object, ValueWriter& writer);
};

// Registers a kind; a second kind of the same name is refused with a diagnostic.
KR_EXPORT void registerObjectKind(const ObjectKind& kind);
KR_EXPORT const ObjectKind* findObjectKind(std::string_view name);
// The kind that encodes `cls` or its nearest base, or null.
KR_EXPORT const ObjectKind* objectKindForClass(const KRClass* cls);
// Names of every registered kind, in the order of registration.
KR_EXPORT std::vector<std::string> objectKindNames();

// Lets the host ask for new instances of `cls` (and its subclasses) with the "instance" kind:
// alloc, init, then one setter (`setLabel:` for "label", taking an object) for each property.
// Only classes allowed here are ever made: a host cannot have an arbitrary class of the
// process instantiated by naming it.
KR_EXPORT void allowInstanceDescriptions(KRClass* cls);

}  // namespace kr

// Registers an object kind when its library loads:
//   KR_OBJECT_KIND(notification, {"notification", &decodeNotification, &HQNotification::classObject, &encode});
#define KR_OBJECT_KIND(Identifier, ...)                                                         \
  namespace {                                                                                   \
  [[maybe_unused]] const bool kr_object_kind_##Identifier = (::kr::registerObjectKind(::kr::ObjectKind __VA_ARGS__), true); \
  }

// Allows the "instance" kind for a class when its library loads:
//   KR_DESCRIBABLE_CLASS(PVCreateTimerIntent);
#define KR_DESCRIBABLE_CLASS(Name)                                                             \
  namespace {                                                                                  \
  [[maybe_unused]] const bool kr_describable_##Name = (::kr::allowInstanceDescriptions(Name::classObject()), true); \
  }
