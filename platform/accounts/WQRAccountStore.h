// WQRAccountStore: the account store that observers are told about. Observers receive it with
// every call; it names itself and holds nothing they must read. Immutable once made.
#pragma once

#include <string_view>

#include "base/KRString.h"
#include "runtime/KRObject.h"
#include "runtime/Strong.h"

class KR_EXPORT WQRAccountStore : public KRObject {
  KR_OBJECT(WQRAccountStore);

 public:
  static kr::Strong<WQRAccountStore> make(std::string_view name);
  KRString* description() { return name_; }

 protected:
  WQRAccountStore() = default;

 private:
  kr::Strong<KRString> name_;
};
