// WQAccount: an account of the account store — an identifier, a type and a set of account
// properties by key (the account-extension library reads the person identifier from them).
//
//   kr::Strong<WQAccount> account = WQAccount::make("a1", "com.quorvane.account.online");
//   account->setAccountProperty(KRString::make("P-1"), KR_STR("personID"));
//
// An account belongs to the thread that uses it; the store hands each observer accounts that
// no other thread changes during the call.
#pragma once

#include <string_view>

#include "base/KRMutableDictionary.h"
#include "base/KRString.h"
#include "runtime/KRObject.h"
#include "runtime/Message.h"
#include "runtime/Strong.h"

class KR_EXPORT WQAccount : public KRObject {
  KR_OBJECT(WQAccount);

 public:
  static kr::Strong<WQAccount> make(std::string_view identifier, std::string_view accountType);

  KRString* identifier() { return identifier_; }
  KRString* accountType() { return accountType_; }
  // The property for `key`, or null.
  KRObject* accountPropertyForKey(KRString* key);
  // A null value takes the property away.
  void setAccountProperty(KRObject* value, KRString* key);
  // "<WQAccount a1 (type)>".
  KRString* description();

 protected:
  WQAccount() = default;

 private:
  kr::Strong<KRString> identifier_;
  kr::Strong<KRString> accountType_;
  kr::Strong<KRMutableDictionary> properties_;
};

KR_MESSAGE(identifier, "identifier", KRString*());
KR_MESSAGE(accountType, "accountType", KRString*());
KR_MESSAGE(accountPropertyForKey_, "accountPropertyForKey:", KRObject*(KRString* key));
KR_MESSAGE(setAccountProperty_forKey_, "setAccountProperty:forKey:", void(KRObject* value, KRString* key));
