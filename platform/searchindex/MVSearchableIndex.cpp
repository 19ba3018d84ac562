/*
 * Turns a channel description into a searchable index and back, through the decoder and encoder
 * that the kind registered at the end ties to the class.
 */
#include "searchindex/MVSearchableIndex.h"

#include "extensions/ValueCodec.h"
#include "runtime/ClassDefinition.h"
#include "runtime/RootMessages.h"

kr::Strong<MVSearchableIndex> MVSearchableIndex::make(KRString* name) {
  kr::Strong<KRObject> object = kr::send(MVSearchableIndex::classObject(), sel::alloc);
  kr::Strong<MVSearchableIndex> index = kr::objectCast<MVSearchableIndex>(std::move(object));
  index->name_ = name;
  return index;
}

KR_CLASS(MVSearchableIndex, KRObject)

namespace {

kr::Strong<KRObject> decodeSearchableIndex(const nlohmann::json& description, kr::ValueReader& reader) {
  if (!reader.checkMembers(description, {"name"})) return nullptr;
  kr::Strong<KRString> name = reader.readMemberOf<KRString>(description, "name");
  // A null name is valid, so only the reader can tell an absent name from one that failed to
  // decode.
  if (reader.failed()) return nullptr;
  return MVSearchableIndex::make(name);
}

nlohmann::json encodeSearchableIndex(const KRObject* object, kr::ValueWriter& writer) {
  // The cast is unchecked: it relies on the kind pairing this encoder with MVSearchableIndex.
  return {{"name", writer.write(static_cast<const MVSearchableIndex*>(object)->name())}};
}

}  // namespace

KR_OBJECT_KIND(searchableIndex,
               {"searchableIndex", &decodeSearchableIndex, &MVSearchableIndex::classObject, &encodeSearchableIndex})
