// GXAttachmentItem: one file that a diagnostic report is to carry, described by its path, its
// name, its size in bytes and its type (a media type, from the file name's extension).
//
//   GXAttachmentItem* item = kr::send(GXAttachmentItem::classObject(), sel::attachmentWithPath_, path);
//
// `attachmentWithPath:` reads the file's size when the item is made; a file that cannot be
// examined gets the size 0 (the service that reads it later will find out). A null path gives
// a null item. Immutable once made; may be shared between threads. On the extension channel an
// item is the kind "attachmentItem": {"$object": "attachmentItem", "path": "/var/tmp/a.log",
// "name": "a.log", "size": 120, "type": "text/plain"}; a host may send one with "path" alone.
#pragma once

#include <cstdint>
#include <string>

#include "base/KRString.h"
#include "runtime/KRObject.h"
#include "runtime/Message.h"
#include "runtime/Strong.h"

class KR_EXPORT GXAttachmentItem : public KRObject {
  KR_OBJECT(GXAttachmentItem);

 public:
  // Null for a null path.
  static kr::Strong<GXAttachmentItem> make(KRString* path);

  KRString* path() const { return path_; }
  const std::string& name() const { return name_; }
  uint64_t size() const { return size_; }
  const std::string& type() const { return type_; }

 protected:
  GXAttachmentItem() = default;

 private:
  kr::Strong<KRString> path_;
  std::string name_;
  uint64_t size_ = 0;
  std::string type_;
};

KR_MESSAGE(attachmentWithPath_, "attachmentWithPath:", GXAttachmentItem*(KRString* path));
