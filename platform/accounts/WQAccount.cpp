#include "accounts/WQAccount.h"

#include "runtime/ClassDefinition.h"
#include "runtime/RootMessages.h"

kr::Strong<WQAccount> WQAccount::make(std::string_view identifier, std::string_view accountType) {
  kr::Strong<WQAccount> account = kr::create<WQAccount>();
  account->identifier_ = KRString::make(identifier);
  account->accountType_ = KRString::make(accountType);
  account->properties_ = KRMutableDictionary::make();
  return account;
}

KRObject* WQAccount::accountPropertyForKey(KRString* key) {
  return properties_ && key ? properties_->objectForKey(key) : nullptr;
}

void WQAccount::setAccountProperty(KRObject* value, KRString* key) {
  if (!key) return;
  if (!properties_) properties_ = KRMutableDictionary::make();
  if (value)
    properties_->setObjectForKey(value, key);
  else
    properties_->removeObjectForKey(key);
}

KRString* WQAccount::description() {
  std::string text = "<WQAccount " + (identifier_ ? identifier_->text() : std::string("?")) + " (" +
                     (accountType_ ? accountType_->text() : std::string("?")) + ")>";
  return kr::autorelease(KRString::make(text));
}

KR_CLASS(WQAccount, KRObject, kr::instanceMethod<&WQAccount::identifier>(sel::identifier),
         kr::instanceMethod<&WQAccount::accountType>(sel::accountType),
         kr::instanceMethod<&WQAccount::accountPropertyForKey>(sel::accountPropertyForKey_),
         kr::instanceMethod<&WQAccount::setAccountProperty>(sel::setAccountProperty_forKey_),
         kr::instanceMethod<&WQAccount::description>(sel::description))
