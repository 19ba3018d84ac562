#include "base/KRKeyedArchiver.h"

#include <cstdint>
#include <limits>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/KRNumber.h"
#include "base/KeyedArchiveFormat.h"
#include "runtime/ClassDefinition.h"
#include "runtime/Introspection.h"
#include "runtime/RootMessages.h"

struct KRKeyedArchiver::State {
  // The "values" object of each object being written, innermost last.
  std::vector<nlohmann::json*> values;
  std::string error;

  void fail(std::string why) {
    if (error.empty()) error = std::move(why);
  }
};

KRKeyedArchiver::~KRKeyedArchiver() = default;

namespace {

nlohmann::json objectNode(KRKeyedArchiver* archiver, KRKeyedArchiver::State& state, KRObject* object);

nlohmann::json valueOf(KRKeyedArchiver* archiver, KRKeyedArchiver::State& state, KRObject* object) {
  if (!object) return {{"null", true}};
  if (auto* string = kr::objectCast<KRString>(object)) return {{"string", string->text()}};
  if (auto* number = kr::objectCast<KRNumber>(object)) {
    switch (number->kind()) {
      case KRNumber::Kind::Boolean: return {{"bool", number->boolValue()}};
      case KRNumber::Kind::Signed: return {{"int", number->longLongValue()}};
      case KRNumber::Kind::Unsigned:
        if (number->unsignedLongLongValue() <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
          return {{"int", number->longLongValue()}};
        return {{"double", number->doubleValue()}};
      case KRNumber::Kind::Double: return {{"double", number->doubleValue()}};
    }
  }
  return {{"object", objectNode(archiver, state, object)}};
}

nlohmann::json objectNode(KRKeyedArchiver* archiver, KRKeyedArchiver::State& state, KRObject* object) {
  const char* className = object->isa()->name();
  if (state.values.size() >= static_cast<size_t>(kr::archive::kMaximumDepth)) {
    state.fail("objects nest deeper than " + std::to_string(kr::archive::kMaximumDepth) + " levels");
    return nullptr;
  }
  if (!kr::respondsTo(object->isa(), sel::encodeWithCoder_.selector())) {
    state.fail(std::string("the class ") + className + " does not answer encodeWithCoder:");
    return nullptr;
  }
  nlohmann::json node = {{"class", className}, {"values", nlohmann::json::object()}};
  state.values.push_back(&node["values"]);
  kr::send(object, sel::encodeWithCoder_, archiver);
  state.values.pop_back();
  return node;
}

}  // namespace

kr::Result<std::string> KRKeyedArchiver::archivedDataWithRootObject(KRObject* root) {
  if (!root) return kr::Failure{"", "there is no object to archive"};
  kr::Strong<KRKeyedArchiver> archiver = kr::create<KRKeyedArchiver>();
  archiver->state_ = std::make_unique<State>();
  nlohmann::json rootNode = objectNode(archiver, *archiver->state_, root);
  if (!archiver->state_->error.empty()) return kr::Failure{"", archiver->state_->error};
  nlohmann::json document = {{"archive", kr::archive::kMarker}, {"version", kr::archive::kVersion}, {"root", rootNode}};
  return document.dump();
}

void KRKeyedArchiver::encodeObject(KRObject* object, KRString* key) {
  if (!state_ || state_->values.empty()) return;  // not writing an archive
  if (!key) return state_->fail("a value was written without a key");
  nlohmann::json value = valueOf(this, *state_, object);
  (*state_->values.back())[key->text()] = std::move(value);
}

void KRKeyedArchiver::encodeBool(bool value, KRString* key) {
  if (!state_ || state_->values.empty()) return;
  if (!key) return state_->fail("a value was written without a key");
  (*state_->values.back())[key->text()] = {{"bool", value}};
}

void KRKeyedArchiver::encodeInt64(int64_t value, KRString* key) {
  if (!state_ || state_->values.empty()) return;
  if (!key) return state_->fail("a value was written without a key");
  (*state_->values.back())[key->text()] = {{"int", value}};
}

void KRKeyedArchiver::encodeDouble(double value, KRString* key) {
  if (!state_ || state_->values.empty()) return;
  if (!key) return state_->fail("a value was written without a key");
  (*state_->values.back())[key->text()] = {{"double", value}};
}

KR_CLASS(KRKeyedArchiver, KRObject,
         kr::instanceMethod<&KRKeyedArchiver::encodeObject>(sel::encodeObject_forKey_),
         kr::instanceMethod<&KRKeyedArchiver::encodeBool>(sel::encodeBool_forKey_),
         kr::instanceMethod<&KRKeyedArchiver::encodeInt64>(sel::encodeInt64_forKey_),
         kr::instanceMethod<&KRKeyedArchiver::encodeDouble>(sel::encodeDouble_forKey_))
