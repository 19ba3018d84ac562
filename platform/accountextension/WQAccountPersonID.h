// The account-extension library: adds the accessor qv_personID to the account store's WQAccount.
// The method is installed onto WQAccount when this library loads, so an account answers it in
// every process that has the library, and only there.
//
//   KRString* person = kr::send(account, sel::qv_personID);   // null when the account has none
//
// The person identifier is the account property kWQAccountPersonIDProperty, a string; any
// other value, or none, reads as null.
#pragma once

#include "base/KRString.h"
#include "runtime/Message.h"

KR_MESSAGE(qv_personID, "qv_personID", KRString*());

// The account property that holds the person identifier: "personID".
KR_EXPORT extern KRString* const kWQAccountPersonIDProperty;
