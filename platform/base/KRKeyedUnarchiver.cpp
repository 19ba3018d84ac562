#include "base/KRKeyedUnarchiver.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/KRNumber.h"
#include "base/KeyedArchiveFormat.h"
#include "runtime/Autorelease.h"
#include "runtime/ClassDefinition.h"
#include "runtime/Introspection.h"
#include "runtime/RootMessages.h"

struct KRKeyedUnarchiver::State {
  // The "values" object of each object being made, innermost last.
  std::vector<const nlohmann::json*> values;
  std::string error;

  void fail(std::string why) {
    if (error.empty()) error = std::move(why);
  }
};

KRKeyedUnarchiver::~KRKeyedUnarchiver() = default;

namespace {

std::string inQuotes(std::string_view text) { return "\"" + std::string(text) + "\""; }
using kr::archive::kindOf;

const char* describeKind(std::string_view kind) {
  if (kind == "bool") return "a boolean";
  if (kind == "int") return "an integer";
  if (kind == "double") return "a double";
  if (kind == "string") return "a string";
  if (kind == "null") return "null";
  return "an object";
}

}  // namespace

kr::Result<kr::Strong<KRObject>> KRKeyedUnarchiver::unarchivedObjectOfClasses(std::span<KRClass* const> allowedClasses,
                                                                  std::string_view data) {
  kr::Result<nlohmann::json> checked = kr::archive::readArchive(data);
  if (!checked) return checked.error();
  const nlohmann::json& root = (*checked)["root"];
  KRClass* cls = kr::lookUpClass(root["class"].get_ref<const std::string&>());
  bool allowed = std::any_of(allowedClasses.begin(), allowedClasses.end(),
                             [cls](KRClass* allowedClass) { return allowedClass && cls->isSubclassOfClass(allowedClass); });
  if (!allowed) return kr::Failure{"", "the root object's class " + inQuotes(cls->name()) + " is not one the caller allows"};

  kr::Strong<KRKeyedUnarchiver> unarchiver = kr::create<KRKeyedUnarchiver>();
  unarchiver->state_ = std::make_unique<State>();
  State& state = *unarchiver->state_;
  state.values.push_back(&root["values"]);
  kr::Strong<KRObject> allocated = kr::send(cls, sel::alloc);
  kr::Strong<KRObject> object = kr::send(allocated, sel::initWithCoder_, unarchiver.get());
  state.values.pop_back();
  if (!state.error.empty()) return kr::Failure{"", state.error};
  if (!object) return kr::Failure{"", "the class " + inQuotes(cls->name()) + " answered initWithCoder: with null"};
  return object;
}

namespace {
// The stored value for `key` in the innermost object being made, or null.
const nlohmann::json* storedValue(const KRKeyedUnarchiver::State* state, KRString* key) {
  if (!state || state->values.empty() || !key) return nullptr;
  auto found = state->values.back()->find(key->text());
  return found == state->values.back()->end() ? nullptr : &*found;
}
}  // namespace

bool KRKeyedUnarchiver::containsValueForKey(KRString* key) { return storedValue(state_.get(), key) != nullptr; }

KRObject* KRKeyedUnarchiver::decodeObjectOfClass(KRClass* cls, KRString* key) {
  const nlohmann::json* value = storedValue(state_.get(), key);
  if (!value || !state_->error.empty()) return nullptr;
  const auto* kind = kindOf(*value);
  const std::string& name = kind->first;
  const nlohmann::json& held = kind->second;
  if (name == "null") return nullptr;
  kr::Strong<KRObject> object;
  KRClass* storedClass = nullptr;
  if (name == "string") {
    storedClass = KRString::classObject();
  } else if (name == "object") {
    storedClass = kr::lookUpClass(held["class"].get_ref<const std::string&>());
  } else {
    storedClass = KRNumber::classObject();
  }
  if (!cls || !storedClass->isSubclassOfClass(cls)) {
    state_->fail("the value " + inQuotes(key->text()) + " is of the class " + inQuotes(storedClass->name()) + ", not " +
                 (cls ? inQuotes(cls->name()) : std::string("of a class the caller names")));
    return nullptr;
  }
  if (name == "string") {
    object = KRString::make(held.get_ref<const std::string&>());
  } else if (name == "bool") {
    object = KRNumber::make(held.get<bool>());
  } else if (name == "int") {
    object = KRNumber::make(held.get<int64_t>());
  } else if (name == "double") {
    object = KRNumber::make(held.get<double>());
  } else {
    state_->values.push_back(&held["values"]);
    kr::Strong<KRObject> allocated = kr::send(storedClass, sel::alloc);
    object = kr::send(allocated, sel::initWithCoder_, this);
    state_->values.pop_back();
    if (!state_->error.empty()) return nullptr;
    if (!object) {
      state_->fail("the class " + inQuotes(storedClass->name()) + " answered initWithCoder: with null");
      return nullptr;
    }
  }
  return kr::autorelease(std::move(object));
}

namespace {
// The value held under `key` when it is of `wanted` kind (or "int" read as a double), else null;
// a value of another kind fails the archive.
const nlohmann::json* valueOfKind(KRKeyedUnarchiver::State* state, KRString* key, std::string_view wanted,
                                  const char* wantedText) {
  const nlohmann::json* value = storedValue(state, key);
  if (!value || !state->error.empty()) return nullptr;
  const std::string& kind = kindOf(*value)->first;
  if (kind == wanted || (wanted == "double" && kind == "int")) return &kindOf(*value)->second;
  state->fail("the value " + inQuotes(key->text()) + " holds " + describeKind(kind) + ", not " + wantedText);
  return nullptr;
}
}  // namespace

bool KRKeyedUnarchiver::decodeBoolForKey(KRString* key) {
  const nlohmann::json* value = valueOfKind(state_.get(), key, "bool", "a boolean");
  return value && value->get<bool>();
}

int64_t KRKeyedUnarchiver::decodeInt64ForKey(KRString* key) {
  const nlohmann::json* value = valueOfKind(state_.get(), key, "int", "an integer");
  return value ? value->get<int64_t>() : 0;
}

double KRKeyedUnarchiver::decodeDoubleForKey(KRString* key) {
  const nlohmann::json* value = valueOfKind(state_.get(), key, "double", "a double");
  return value ? value->get<double>() : 0.0;
}

KR_CLASS(KRKeyedUnarchiver, KRObject,
         kr::instanceMethod<&KRKeyedUnarchiver::containsValueForKey>(sel::containsValueForKey_),
         kr::instanceMethod<&KRKeyedUnarchiver::decodeObjectOfClass>(sel::decodeObjectOfClass_forKey_),
         kr::instanceMethod<&KRKeyedUnarchiver::decodeBoolForKey>(sel::decodeBoolForKey_),
         kr::instanceMethod<&KRKeyedUnarchiver::decodeInt64ForKey>(sel::decodeInt64ForKey_),
         kr::instanceMethod<&KRKeyedUnarchiver::decodeDoubleForKey>(sel::decodeDoubleForKey_))
