// MVSearchableIndex: the on-device search index as the program sees it, the object that asks
// for items to be indexed again. It carries only the index's name.
//
// Immutable once made; may be shared between threads. On the extension channel it is the kind
// "searchableIndex": {"$object": "searchableIndex", "name": "passes"}, the name optional.
#pragma once

#include "base/KRString.h"
#include "runtime/KRObject.h"
#include "runtime/Strong.h"

class KR_EXPORT MVSearchableIndex : public KRObject {
  KR_OBJECT(MVSearchableIndex);

 public:
  static kr::Strong<MVSearchableIndex> make(KRString* name);

  // May be null.
  KRString* name() const { return name_; }

 protected:
  MVSearchableIndex() = default;

 private:
  kr::Strong<KRString> name_;
};
