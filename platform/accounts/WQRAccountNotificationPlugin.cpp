#include "accounts/WQRAccountNotificationPlugin.h"

#include "runtime/RootMessages.h"

KR_PROTOCOL(WQRAccountNotificationPlugin, kr::baseProtocol(KR_PROTOCOL_GETTER(KRObject)),
            kr::optionalInstanceMethod(sel::canSaveAccount_inStore_),
            kr::optionalInstanceMethod(sel::canRemoveAccount_inStore_),
            kr::optionalInstanceMethod(sel::account_willChangeWithType_inStore_oldAccount_),
            kr::optionalInstanceMethod(sel::account_didChangeWithType_inStore_oldAccount_),
            kr::optionalInstanceMethod(sel::account_willPerformActionsForDataclasses_),
            kr::optionalInstanceMethod(sel::account_didPerformActionsForDataclasses_))
