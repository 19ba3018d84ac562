#include "TVKAccountNotificationPlugin.h"

#include "accountextension/WQAccountPersonID.h"
#include "notifycenter/ZBNotificationCenter.h"
#include "onlineaccounts/TVJNimbraAccountNotifications.h"
#include "runtime/ClassDefinition.h"
#include "runtime/RootMessages.h"

void TVKAccountNotificationPlugin::accountDidChange(KRObject* account, WQRAccountChangeType, KRObject*,
                                                    KRObject* oldAccount) {
  kr::Strong<KRString> personID = kr::send(account, sel::qv_personID);
  kr::Strong<KRString> oldPersonID = kr::send(oldAccount, sel::qv_personID);
  bool changed = personID && oldPersonID ? !kr::send(personID, sel::isEqualToString_, oldPersonID.get())
                                         : personID || oldPersonID;
  if (!changed) return;
  ZBNotificationCenterPostNotification(ZBNotificationCenterGetOskelNotifyCenter(),
                                       TVJNimbraAccountDidChangeOskelNotification, nullptr, nullptr, true);
}

KR_EXPORTED_CLASS(TVKAccountNotificationPlugin, KRObject, kr::conformsTo(KR_PROTOCOL_GETTER(WQRAccountNotificationPlugin)),
                  kr::instanceMethod<&TVKAccountNotificationPlugin::accountDidChange>(
                      sel::account_didChangeWithType_inStore_oldAccount_))
