#include "extensions/ValueCodec.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>
#include <deque>
#include <mutex>
#include <optional>

#include "base/KRArray.h"
#include "base/KRDictionary.h"
#include "base/KRError.h"
#include "base/KRNumber.h"
#include "base/KRString.h"
#include "support/ThreadSafety.h"
#include "system/Effect.h"
#include "runtime/Introspection.h"
#include "support/ProcessLifetime.h"
#include "runtime/RootMessages.h"

namespace kr {

namespace {

struct KindRegistry {
  kr::Mutex lock;
  std::deque<ObjectKind> kinds KR_GUARDED_BY(lock);  // a deque, so that found entries never move
};

KindRegistry& kindRegistry() {
  static kr::ProcessLifetime<KindRegistry> registry;
  return *registry;
}

const char* jsonTypeName(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return "a boolean";
    case nlohmann::json::value_t::string: return "a string";
    case nlohmann::json::value_t::array: return "an array";
    case nlohmann::json::value_t::object: return "an object";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float: return "a number";
    default: return "a value JSON does not have";
  }
}

// Counts one level of nesting for as long as it lives.
class Nesting {
 public:
  explicit Nesting(int& depth) : depth_(depth) { ++depth_; }
  ~Nesting() { --depth_; }
  bool tooDeep() const { return depth_ > kMaximumValueDepth; }

 private:
  int& depth_;
};

constexpr const char* kTooDeep = "values nest deeper than 64 levels";

}  // namespace

// ---- reading ----

std::string ValueReader::article(std::string_view name) {
  bool vowel = !name.empty() && std::string_view("AEIOUaeiou").find(name.front()) != std::string_view::npos;
  return std::string(vowel ? "an " : "a ") + std::string(name);
}

std::string ValueReader::where() const {
  std::string text;
  for (const std::string& step : path_) text += step;
  return text;
}

void ValueReader::fail(std::string_view reason) {
  if (!error_.empty()) return;
  error_ = where() + ": " + std::string(reason);
}

void ValueReader::failAt(std::string_view member, std::string_view reason) {
  enter("." + std::string(member));
  fail(reason);
  leave();
}

void ValueReader::failClassNotAllowed(std::string_view member, std::string_view reason) {
  if (failed()) return;
  failAt(member, reason);
  classNotAllowed_ = true;
}

bool ValueReader::checkMembers(const nlohmann::json& description, std::initializer_list<std::string_view> allowed) {
  for (auto& [key, value] : description.items()) {
    if (key == "$object") continue;
    bool known = false;
    for (std::string_view name : allowed) known = known || key == name;
    if (!known) {
      failAt(key, "unknown member");
      return false;
    }
  }
  return true;
}

Strong<KRObject> ValueReader::readMember(const nlohmann::json& description, std::string_view key) {
  if (!description.is_object()) return nullptr;
  auto found = description.find(key);
  if (found == description.end()) return nullptr;
  enter("." + std::string(key));
  Strong<KRObject> value = read(*found);
  leave();
  return value;
}

Strong<KRObject> ValueReader::read(const nlohmann::json& value) {
  if (failed()) return nullptr;
  Nesting nesting(depth_);
  if (nesting.tooDeep()) {
    fail(kTooDeep);
    return nullptr;
  }
  switch (value.type()) {
    case nlohmann::json::value_t::null:
      return nullptr;
    case nlohmann::json::value_t::boolean:
      return KRNumber::make(value.get<bool>());
    case nlohmann::json::value_t::number_integer:
      return KRNumber::make(value.get<int64_t>());
    case nlohmann::json::value_t::number_unsigned:
      return KRNumber::make(value.get<uint64_t>());
    case nlohmann::json::value_t::number_float:
      return KRNumber::make(value.get<double>());
    case nlohmann::json::value_t::string:
      return KRString::make(value.get_ref<const std::string&>());
    case nlohmann::json::value_t::array: {
      std::vector<Strong<KRObject>> items;
      items.reserve(value.size());
      for (std::size_t index = 0; index < value.size(); ++index) {
        enter("[" + std::to_string(index) + "]");
        Strong<KRObject> item = read(value[index]);
        if (!item && !failed()) fail("an array cannot hold null");
        leave();
        if (failed()) return nullptr;
        items.push_back(std::move(item));
      }
      return KRArray::make(items);
    }
    case nlohmann::json::value_t::object:
      return value.contains("$object") ? readDescription(value) : readDictionary(value);
    default:
      fail("not a value");
      return nullptr;
  }
}

Strong<KRObject> ValueReader::readDictionary(const nlohmann::json& object) {
  std::vector<Strong<KRObject>> keys, values;
  for (auto& [key, item] : object.items()) {
    enter("." + key);
    Strong<KRObject> value = read(item);
    if (!value && !failed()) fail("a dictionary cannot hold null: leave the key out");
    leave();
    if (failed()) return nullptr;
    keys.push_back(KRString::make(key));
    values.push_back(std::move(value));
  }
  std::vector<KRObject*> keyPointers, valuePointers;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    keyPointers.push_back(keys[i]);
    valuePointers.push_back(values[i]);
  }
  return KRDictionary::make(keyPointers, valuePointers);
}

Strong<KRObject> ValueReader::readEntries(const nlohmann::json& entries) {
  if (!entries.is_array()) {
    failAt("entries", std::string("expected an array of [key, value] pairs, got ") + jsonTypeName(entries));
    return nullptr;
  }
  enter(".entries");
  std::vector<Strong<KRObject>> keys, values;
  for (std::size_t index = 0; index < entries.size() && !failed(); ++index) {
    enter("[" + std::to_string(index) + "]");
    const nlohmann::json& pair = entries[index];
    if (!pair.is_array() || pair.size() != 2) {
      fail("expected a [key, value] pair");
    } else {
      Strong<KRObject> key = read(pair[0]);
      Strong<KRObject> value = read(pair[1]);
      if (!failed() && (!key || !value)) fail("a dictionary cannot hold a null key or value");
      keys.push_back(std::move(key));
      values.push_back(std::move(value));
    }
    leave();
  }
  leave();
  if (failed()) return nullptr;
  std::vector<KRObject*> keyPointers, valuePointers;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    keyPointers.push_back(keys[i]);
    valuePointers.push_back(values[i]);
  }
  return KRDictionary::make(keyPointers, valuePointers);
}

Strong<KRObject> ValueReader::readDescription(const nlohmann::json& description) {
  const nlohmann::json& kindName = description["$object"];
  if (!kindName.is_string()) {
    failAt("$object", std::string("expected the name of a kind, got ") + jsonTypeName(kindName));
    return nullptr;
  }
  const std::string& name = kindName.get_ref<const std::string&>();
  if (name == "dictionary") {
    if (!checkMembers(description, {"entries"})) return nullptr;
    return readEntries(description.contains("entries") ? description["entries"] : nlohmann::json::array());
  }
  if (name == "number") {
    if (!checkMembers(description, {"double"})) return nullptr;
    auto found = description.find("double");
    std::string spelled = found != description.end() && found->is_string() ? found->get<std::string>() : "";
    if (spelled == "nan") return KRNumber::make(std::numeric_limits<double>::quiet_NaN());
    if (spelled == "inf") return KRNumber::make(std::numeric_limits<double>::infinity());
    if (spelled == "-inf") return KRNumber::make(-std::numeric_limits<double>::infinity());
    failAt("double", "expected \"nan\", \"inf\" or \"-inf\"");
    return nullptr;
  }
  if (name == "reference") {
    fail("a reference names an object inside the program; it cannot be sent to it");
    return nullptr;
  }
  if (name == "closure") {
    fail("a closure can only be an argument of a method that takes one");
    return nullptr;
  }
  const ObjectKind* kind = findObjectKind(name);
  if (!kind) {
    failAt("$object", "unknown kind \"" + name + "\"");
    return nullptr;
  }
  Strong<KRObject> object = kind->decode(description, *this);
  if (failed()) return nullptr;
  if (!object) fail("the " + name + " could not be made from its description");
  return object;
}

// ---- writing ----

void ValueWriter::fail(std::string_view reason) {
  if (error_.empty()) error_ = std::string(reason);
}

nlohmann::json ValueWriter::reference(const KRObject* object) const {
  nlohmann::json description = objectReference(object);
  if (description.is_null()) return description;
  description["$object"] = "reference";
  referenced_.push_back(object);
  if (object == principal_) description["principal"] = true;
  return description;
}

nlohmann::json ValueWriter::write(const KRObject* object) {
  if (!object || failed()) return nullptr;
  Nesting nesting(depth_);
  if (nesting.tooDeep()) {
    fail(kTooDeep);
    return nullptr;
  }
  KRClass* cls = object->isa();
  if (cls->isMetaclass()) return {{"$object", "class"}, {"name", static_cast<const KRClass*>(object)->name()}};
  if (auto* string = objectCast<KRString>(const_cast<KRObject*>(object))) return string->text();
  if (auto* number = objectCast<KRNumber>(const_cast<KRObject*>(object))) {
    switch (number->kind()) {
      case KRNumber::Kind::Boolean: return number->boolValue();
      case KRNumber::Kind::Signed: return number->longLongValue();
      case KRNumber::Kind::Unsigned: return number->unsignedLongLongValue();
      case KRNumber::Kind::Double: {
        double value = number->doubleValue();
        if (std::isfinite(value)) return value;
        return {{"$object", "number"}, {"double", std::isnan(value) ? "nan" : value > 0 ? "inf" : "-inf"}};
      }
    }
  }
  if (auto* array = objectCast<KRArray>(const_cast<KRObject*>(object))) {
    nlohmann::json items = nlohmann::json::array();
    for (KRObject* item : *array) items.push_back(write(item));
    return items;
  }
  if (isKindOf(object, KRDictionary::classObject())) return writeDictionary(object);
  if (const ObjectKind* kind = objectKindForClass(cls); kind && kind->encode) {
    nlohmann::json description = kind->encode(object, *this);
    if (!description.is_object()) description = nlohmann::json::object();
    description["$object"] = kind->name;
    return description;
  }
  return reference(object);
}

nlohmann::json ValueWriter::writeDictionary(const KRObject* object) {
  const auto* dictionary = static_cast<const KRDictionary*>(object);
  bool plain = true;
  for (const KRDictionary::Entry& entry : dictionary->entries()) {
    auto* key = objectCast<KRString>(entry.key.get());
    plain = plain && key && key->text() != "$object";
  }
  if (plain) {
    nlohmann::json members = nlohmann::json::object();
    for (const KRDictionary::Entry& entry : dictionary->entries())
      members[static_cast<KRString*>(entry.key.get())->text()] = write(entry.value);
    return members;
  }
  nlohmann::json entries = nlohmann::json::array();
  for (const KRDictionary::Entry& entry : dictionary->entries())
    entries.push_back(nlohmann::json::array({write(entry.key), write(entry.value)}));
  return {{"$object", "dictionary"}, {"entries", std::move(entries)}};
}

// ---- kinds ----

void registerObjectKind(const ObjectKind& kind) {
  KindRegistry& registry = kindRegistry();
  kr::MutexLock guard(registry.lock);
  for (const ObjectKind& existing : registry.kinds) {
    if (std::string_view(existing.name) == kind.name) {
      std::fprintf(stderr, "object kind \"%s\" is registered twice; the first registration stands\n", kind.name);
      return;
    }
  }
  registry.kinds.push_back(kind);
}

const ObjectKind* findObjectKind(std::string_view name) {
  KindRegistry& registry = kindRegistry();
  kr::MutexLock guard(registry.lock);
  for (const ObjectKind& kind : registry.kinds)
    if (name == kind.name) return &kind;
  return nullptr;
}

const ObjectKind* objectKindForClass(const KRClass* cls) {
  KindRegistry& registry = kindRegistry();
  kr::MutexLock guard(registry.lock);
  for (const KRClass* c = cls; c; c = c->superclass())
    for (const ObjectKind& kind : registry.kinds)
      if (kind.encodedClass && kind.encodedClass() == c) return &kind;
  return nullptr;
}

std::vector<std::string> objectKindNames() {
  KindRegistry& registry = kindRegistry();
  kr::MutexLock guard(registry.lock);
  std::vector<std::string> names;
  for (const ObjectKind& kind : registry.kinds) names.emplace_back(kind.name);
  return names;
}

// Classes that the "instance" kind may make.
namespace {

struct DescribableClasses {
  kr::Mutex lock;
  std::vector<KRClass*> classes KR_GUARDED_BY(lock);
};

DescribableClasses& describableClasses() {
  static kr::ProcessLifetime<DescribableClasses> instance;
  return *instance;
}

bool isDescribable(const KRClass* cls) {
  DescribableClasses& allowed = describableClasses();
  kr::MutexLock guard(allowed.lock);
  for (const KRClass* c : allowed.classes)
    if (cls->isSubclassOfClass(c)) return true;
  return false;
}

// "label" -> "setLabel:".
std::string setterName(const std::string& property) {
  std::string name = "set" + property + ":";
  name[3] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[3])));
  return name;
}

}  // namespace

void allowInstanceDescriptions(KRClass* cls) {
  DescribableClasses& allowed = describableClasses();
  kr::MutexLock guard(allowed.lock);
  allowed.classes.push_back(cls);
}

// Kinds of the base library.
namespace {

Strong<KRObject> decodeError(const nlohmann::json& description, ValueReader& reader) {
  if (!reader.checkMembers(description, {"domain", "code", "userInfo"})) return nullptr;
  Strong<KRString> domain = reader.readMemberOf<KRString>(description, "domain");
  Strong<KRNumber> code = reader.readMemberOf<KRNumber>(description, "code");
  Strong<KRDictionary> userInfo = reader.readMemberOf<KRDictionary>(description, "userInfo");
  if (reader.failed()) return nullptr;
  if (!domain) {
    reader.failAt("domain", "an error needs a domain");
    return nullptr;
  }
  return KRError::make(domain, code ? code->longLongValue() : 0, userInfo);
}

nlohmann::json encodeError(const KRObject* object, ValueWriter& writer) {
  const auto* error = static_cast<const KRError*>(object);
  return {{"domain", writer.write(error->domain())}, {"code", error->code()}, {"userInfo", writer.write(error->userInfo())}};
}

Strong<KRObject> decodeClass(const nlohmann::json& description, ValueReader& reader) {
  if (!reader.checkMembers(description, {"name"})) return nullptr;
  auto found = description.find("name");
  if (found == description.end() || !found->is_string()) {
    reader.failAt("name", "expected the name of a class");
    return nullptr;
  }
  KRClass* cls = lookUpClass(found->get<std::string>());
  if (!cls) reader.failAt("name", "no class is named \"" + found->get<std::string>() + "\"");
  return Strong<KRObject>(cls);
}

Strong<KRObject> decodeInstance(const nlohmann::json& description, ValueReader& reader) {
  if (!reader.checkMembers(description, {"class", "properties"})) return nullptr;
  auto name = description.find("class");
  if (name == description.end() || !name->is_string()) {
    reader.failAt("class", "expected the name of a class");
    return nullptr;
  }
  KRClass* cls = lookUpClass(name->get<std::string>());
  if (!cls) {
    reader.failAt("class", "no class is named \"" + name->get<std::string>() + "\"");
    return nullptr;
  }
  if (!isDescribable(cls)) {
    reader.failClassNotAllowed("class", std::string(cls->name()) + " may not be made from a description");
    return nullptr;
  }
  auto properties = description.find("properties");
  if (properties != description.end() && !properties->is_object()) {
    reader.failAt("properties", "expected an object of property names and values");
    return nullptr;
  }
  Strong<KRObject> object = send(cls, sel::alloc);
  KRObject* initialized = send(object, sel::init);
  if (!initialized) {
    reader.fail(std::string(cls->name()) + " could not be made");
    return nullptr;
  }
  Strong<KRObject> instance(initialized);
  if (properties == description.end()) return instance;
  reader.enter(".properties");
  for (const auto& [property, value] : properties->items()) {
    std::string setter = setterName(property);
    std::optional<MethodDescription> method = property.empty() ? std::nullopt : findMethod(cls, selectorNamed(setter));
    if (!method || method->types != "v@") {
      reader.failAt(property, std::string(cls->name()) + " has no setter " + setter + " that takes an object");
      break;
    }
    reader.enter("." + property);
    Strong<KRObject> decoded = reader.read(value);
    // A setter that takes a specific class gets only an object of that class (or null).
    const char* wanted = method->argumentClasses ? method->argumentClasses[0] : nullptr;
    KRClass* wantedClass = wanted ? lookUpClass(wanted) : nullptr;
    if (!reader.failed() && decoded && wantedClass && !isKindOf(decoded, wantedClass))
      reader.fail("expected " + ValueReader::article(wanted) + ", got " + ValueReader::article(decoded->isa()->name()));
    reader.leave();
    if (reader.failed()) break;
    // The setter's encoding and class were checked above: it takes one object and answers nothing.
    reinterpret_cast<void (*)(KRObject*, KRObject*)>(method->implementation)(instance, decoded);
  }
  reader.leave();
  return reader.failed() ? nullptr : instance;
}

}  // namespace

}  // namespace kr

KR_OBJECT_KIND(instance, {"instance", &kr::decodeInstance, nullptr, nullptr})
KR_OBJECT_KIND(error, {"error", &kr::decodeError, &KRError::classObject, &kr::encodeError})
KR_OBJECT_KIND(class, {"class", &kr::decodeClass, nullptr, nullptr})
