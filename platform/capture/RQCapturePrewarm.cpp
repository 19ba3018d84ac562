#include "capture/RQCapturePrewarm.h"

#include "system/Effect.h"
#include "system/Log.h"

namespace {

KRLog* prewarmLog() {
  static KRLog* const log = [] {
    kr::Strong<KRLog> made = kr::logCreate("com.quorvane.capture", "prewarm");
    kr::makeImmortal(made.get());
    return made.get();
  }();
  return log;
}

}  // namespace

void RQCapturePrewarm(KRString* bundleIdentifier) {
  kr::postEffect("capturePrewarm", [&] {
    return nlohmann::json{{"bundleIdentifier", bundleIdentifier ? nlohmann::json(bundleIdentifier->text()) : nullptr}};
  });
  KRLog* log = prewarmLog();
  if (kr::logEnabled(log, kr::LogLevel::Default))
    kr::logWrite(log, kr::LogLevel::Default, "Pre-warming the camera for %{public}@", bundleIdentifier);
}
