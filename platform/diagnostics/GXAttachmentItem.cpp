/*
 * Builds attachment items from a path and carries them over the extension channel. The
 * attachmentWithPath: message and the channel decoder both end in make, which works out name, size
 * and type from the path. The encoder writes out all four.
 */
#include "diagnostics/GXAttachmentItem.h"

#include <sys/stat.h>

#include <string_view>

#include "extensions/ValueCodec.h"
#include "runtime/Autorelease.h"
#include "runtime/ClassDefinition.h"
#include "runtime/RootMessages.h"

namespace {

std::string mediaTypeOf(std::string_view name) {
  struct Known {
    std::string_view extension;
    const char* type;
  };
  static constexpr Known kKnown[] = {{".log", "text/plain"}, {".txt", "text/plain"}, {".json", "application/json"},
                                     {".gz", "application/gzip"}};
  // The name must be longer than the extension, and letter case counts: "a.log" is text/plain,
  // while ".log" and "A.LOG" fall through to application/octet-stream.
  for (const Known& known : kKnown)
    if (name.size() > known.extension.size() && name.substr(name.size() - known.extension.size()) == known.extension)
      return known.type;
  return "application/octet-stream";
}

GXAttachmentItem* attachmentWithPath(KRClass*, KRString* path) {
  kr::Strong<GXAttachmentItem> item = GXAttachmentItem::make(path);
  return item ? kr::autorelease(std::move(item)) : nullptr;
}

}  // namespace

kr::Strong<GXAttachmentItem> GXAttachmentItem::make(KRString* path) {
  if (!path) return nullptr;
  kr::Strong<KRObject> object = kr::send(GXAttachmentItem::classObject(), sel::alloc);
  kr::Strong<GXAttachmentItem> item = kr::objectCast<GXAttachmentItem>(std::move(object));
  item->path_ = path;
  const std::string& text = path->text();
  std::size_t slash = text.find_last_of('/');
  item->name_ = slash == std::string::npos ? text : text.substr(slash + 1);
  struct stat status;
  // stat follows symbolic links, so a link to a regular file gets its target's size. A directory
  // keeps the default 0, as does a path that stat fails on.
  if (::stat(text.c_str(), &status) == 0 && S_ISREG(status.st_mode)) item->size_ = static_cast<uint64_t>(status.st_size);
  item->type_ = mediaTypeOf(item->name_);
  return item;
}

KR_CLASS(GXAttachmentItem, KRObject, kr::classMethod<&attachmentWithPath>(sel::attachmentWithPath_))

namespace {

kr::Strong<KRObject> decodeAttachmentItem(const nlohmann::json& description, kr::ValueReader& reader) {
  // The members name, size and type are allowed but not read, so an encoded item can be sent back;
  // make derives them afresh, and a size that was sent gives way to what stat finds here.
  if (!reader.checkMembers(description, {"path", "name", "size", "type"})) return nullptr;
  kr::Strong<KRString> path = reader.readMemberOf<KRString>(description, "path");
  // A failed read returns before the null test, so that its error isn't followed by the one below,
  // which is for a path that came back null without a failure.
  if (reader.failed()) return nullptr;
  if (!path) {
    reader.failAt("path", "an attachment item needs a path, a string");
    return nullptr;
  }
  return GXAttachmentItem::make(path);
}

nlohmann::json encodeAttachmentItem(const KRObject* object, kr::ValueWriter& writer) {
  const auto* item = static_cast<const GXAttachmentItem*>(object);
  return {{"path", writer.write(item->path())}, {"name", item->name()}, {"size", item->size()}, {"type", item->type()}};
}

}  // namespace

KR_OBJECT_KIND(attachmentItem,
               {"attachmentItem", &decodeAttachmentItem, &GXAttachmentItem::classObject, &encodeAttachmentItem})
