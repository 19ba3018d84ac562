// WQRAccountNotificationPlugin: the protocol of the account store's plug-ins, which it tells
// about accounts being saved, removed and changed. Every method is optional: the store asks
// respondsToSelector: before each call and calls only what the plug-in implements.
//
// The store calls its plug-ins on its own thread; accounts, store and data classes are
// borrowed for the call. The change type says what kind of change it was; its values are the
// store's own (WQRAccountChangeType).
#pragma once

#include <cstdint>

#include "base/KRArray.h"
#include "runtime/KRProtocol.h"
#include "runtime/Message.h"

// The kind of an account change: a signed 32-bit integer.
using WQRAccountChangeType = int32_t;

KR_DECLARE_PROTOCOL(WQRAccountNotificationPlugin);

KR_MESSAGE(canSaveAccount_inStore_, "canSaveAccount:inStore:", bool(KRObject* account, KRObject* store));
KR_MESSAGE(canRemoveAccount_inStore_, "canRemoveAccount:inStore:", bool(KRObject* account, KRObject* store));
KR_MESSAGE(account_willChangeWithType_inStore_oldAccount_, "account:willChangeWithType:inStore:oldAccount:",
           bool(KRObject* account, WQRAccountChangeType changeType, KRObject* store, KRObject* oldAccount));
KR_MESSAGE(account_didChangeWithType_inStore_oldAccount_, "account:didChangeWithType:inStore:oldAccount:",
           void(KRObject* account, WQRAccountChangeType changeType, KRObject* store, KRObject* oldAccount));
KR_MESSAGE(account_willPerformActionsForDataclasses_, "account:willPerformActionsForDataclasses:",
           void(KRObject* account, KRArray* dataclasses));
KR_MESSAGE(account_didPerformActionsForDataclasses_, "account:didPerformActionsForDataclasses:",
           void(KRObject* account, KRArray* dataclasses));
