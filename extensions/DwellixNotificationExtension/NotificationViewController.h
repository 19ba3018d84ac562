// NotificationViewController: the content view of a notification that carries a weekly usage
// report. For each notification it logs the notification's user-info dictionary, makes the
// platform's report view controller from the dictionary's report data and presents it over
// itself without animation; once that presentation has completed it takes on the report's
// preferred content size and asks its presenter's view to lay itself out again.
//
// The extension runtime makes and owns the one instance, and calls it on the main thread. The
// class keeps no state: what a notification needs lives in the presentation and its closure.
#pragma once

#include "notifications/HQNotification.h"
#include "runtime/KRObject.h"
#include "toolkit/VTViewController.h"

class NotificationViewController : public VTViewController {
  KR_OBJECT(NotificationViewController);

 public:
  void viewDidLoad();
  void didReceiveNotification(HQNotification* notification);

 protected:
  NotificationViewController() = default;
};
