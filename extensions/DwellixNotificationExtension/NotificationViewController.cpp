#include "NotificationViewController.h"

#include "base/KRDictionary.h"
#include "notifications/HQNotificationContentExtension.h"
#include "runtime/ClassDefinition.h"
#include "runtime/Closure.h"
#include "runtime/RootMessages.h"
#include "system/Log.h"
#include "usagereport/GVWeeklyReportViewController.h"

void NotificationViewController::viewDidLoad() { kr::sendSuper(this, sel::viewDidLoad); }

void NotificationViewController::didReceiveNotification(HQNotification* notification) {
  // The request and the content are borrowed only until the dictionary has been read.
  kr::Strong<KRDictionary> userInfo;
  {
    HQNotificationRequest* request = kr::send(notification, sel::request);
    HQNotificationContent* content = kr::send(request, sel::content);
    userInfo = kr::send(content, sel::userInfo);
  }

  if (kr::logEnabled(KR_LOG_DEFAULT, kr::LogLevel::Default))
    kr::logWrite(KR_LOG_DEFAULT, kr::LogLevel::Default, "Parsing info for notification %@", userInfo.get());

  kr::Strong<KRObject> reportData(kr::send(userInfo, sel::objectForKey_, KR_STR("weeklyReportData")));
  kr::Strong<GVWeeklyReportViewController> report =
      kr::create<GVWeeklyReportViewController>(sel::initWithData_, reportData.get());

  // Holds this view controller and the report for as long as the platform keeps the closure.
  kr::Strong<KRClosure<void()>> completion = kr::makeClosure<void()>(
      [self = kr::Strong<NotificationViewController>(this), report] {
        kr::send(self, sel::setPreferredContentSize_, kr::send(report, sel::preferredContentSize));
        VTViewController* presenter = kr::send(self, sel::presentingViewController);
        VTView* view = kr::send(presenter, sel::view);
        kr::send(view, sel::setNeedsLayout);
      });

  kr::send(this, sel::presentViewController_animated_completion_, static_cast<VTViewController*>(report.get()),
           false, completion.get());
}

KR_EXPORTED_CLASS(NotificationViewController, VTViewController,
                  kr::conformsTo(KR_PROTOCOL_GETTER(HQNotificationContentExtension)),
                  kr::instanceMethod<&NotificationViewController::viewDidLoad>(sel::viewDidLoad),
                  kr::instanceMethod<&NotificationViewController::didReceiveNotification>(sel::didReceiveNotification_))
