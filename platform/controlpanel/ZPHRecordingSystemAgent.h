// ZPHRecordingSystemAgent: a control-panel system agent that writes down the apps it is asked
// to open instead of opening them, for a panel that runs without a device screen and for tests.
//
// Each request is recorded in order (a null identifier as "(null)") and posted as the effect
// "applicationOpened" ({"bundleIdentifier": "<identifier>" or null}, system/Effect.h). It
// answers true for every identifier but null. One thread at a time.
#pragma once

#include <string>
#include <vector>

#include "base/KRString.h"
#include "controlpanel/ContentModule.h"
#include "runtime/KRObject.h"

class KR_EXPORT ZPHRecordingSystemAgent : public KRObject {
  KR_OBJECT(ZPHRecordingSystemAgent);

 public:
  bool openApplicationWithBundleIdentifier(KRString* bundleIdentifier);
  const std::vector<std::string>& openedApplications() const { return openedApplications_; }

 protected:
  ZPHRecordingSystemAgent() = default;

 private:
  std::vector<std::string> openedApplications_;
};
