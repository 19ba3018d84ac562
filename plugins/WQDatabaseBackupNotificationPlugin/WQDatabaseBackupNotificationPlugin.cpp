#include "WQDatabaseBackupNotificationPlugin.h"

#include "accounts/WQRDatabaseBackupActivity.h"
#include "runtime/ClassDefinition.h"
#include "runtime/RootMessages.h"

void WQDatabaseBackupNotificationPlugin::accountDidChange(KRObject*, WQRAccountChangeType changeType, KRObject*,
                                                          KRObject*) {
  if (changeType != 1 && changeType != 3) return;
  kr::Strong<WQRDatabaseBackupActivity> activity = kr::send(WQRDatabaseBackupActivity::classObject(), sel::sharedActivity);
  kr::send(activity, sel::registerActivityIfNeeded);
}

KR_EXPORTED_CLASS(WQDatabaseBackupNotificationPlugin, KRObject,
                  kr::conformsTo(KR_PROTOCOL_GETTER(WQRAccountNotificationPlugin)),
                  kr::instanceMethod<&WQDatabaseBackupNotificationPlugin::accountDidChange>(
                      sel::account_didChangeWithType_inStore_oldAccount_))
