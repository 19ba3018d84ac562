#include "accounts/WQRAccountStore.h"

#include "runtime/ClassDefinition.h"
#include "runtime/RootMessages.h"

kr::Strong<WQRAccountStore> WQRAccountStore::make(std::string_view name) {
  kr::Strong<WQRAccountStore> store = kr::create<WQRAccountStore>();
  store->name_ = KRString::make(name);
  return store;
}

KR_CLASS(WQRAccountStore, KRObject, kr::instanceMethod<&WQRAccountStore::description>(sel::description))
