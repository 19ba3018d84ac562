// libFuzzer target: bytes read as a keyed archive, as a host restores a plug-in object.
//
// The archive is checked (parsing, the form of every object and value, the classes it names),
// then restored through KRKeyedUnarchiver into a sample class that reads a value of each kind
// and a nested object of its own class. Nothing of it may crash, leak or read out of bounds,
// whatever the bytes; a bad archive must make no object.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/KRKeyedArchiver.h"
#include "base/KRKeyedUnarchiver.h"
#include "base/KeyedArchiveFormat.h"
#include "runtime/Autorelease.h"
#include "runtime/ClassDefinition.h"
#include "runtime/RootMessages.h"

namespace {

bool secure(KRClass*) { return true; }

KRObject* readEveryKind(KRObject* self, KRObject* coder) {
  kr::send(coder, sel::decodeObjectOfClass_forKey_, KRString::classObject(), KR_STR("title"));
  kr::send(coder, sel::decodeObjectOfClass_forKey_, KRObject::classObject(), KR_STR("any"));
  kr::send(coder, sel::decodeInt64ForKey_, KR_STR("count"));
  kr::send(coder, sel::decodeBoolForKey_, KR_STR("flag"));
  kr::send(coder, sel::decodeDoubleForKey_, KR_STR("ratio"));
  kr::send(coder, sel::containsValueForKey_, KR_STR("child"));
  kr::send(coder, sel::decodeObjectOfClass_forKey_, self->isa(), KR_STR("child"));
  return self;
}

void writeNothing(KRObject*, KRObject*) {}

}  // namespace

KR_UNTYPED_CLASS(FuzzSample, "FuzzSample", hidden, &KRObject::classObject,
                 kr::classMethod<&secure>(sel::supportsSecureCoding),
                 kr::instanceMethod<&readEveryKind>(sel::initWithCoder_),
                 kr::instanceMethod<&writeNothing>(sel::encodeWithCoder_))

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  kr::AutoreleaseScope scope;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  kr::Result<nlohmann::json> checked = kr::archive::readArchive(bytes);
  KRClass* allowed[] = {KR_CLASS_GETTER(FuzzSample)()};
  kr::Result<kr::Strong<KRObject>> restored = KRKeyedUnarchiver::unarchivedObjectOfClasses(allowed, bytes);
  // An archive that does not check never makes an object; a failure always says why; an object
  // restored is never null.
  if (!checked && restored) std::abort();
  if (!restored && restored.error().reason.empty()) std::abort();
  if (restored && !*restored) std::abort();
  if (restored) (void)KRKeyedArchiver::archivedDataWithRootObject(restored->get());
  return 0;
}
