/*
 * Plays the system agent without launching anything: an open request goes into a list and out as
 * an effect, and the answer depends only on whether there was an identifier.
 */
#include "controlpanel/ZPHRecordingSystemAgent.h"

#include "system/Effect.h"
#include "runtime/ClassDefinition.h"

bool ZPHRecordingSystemAgent::openApplicationWithBundleIdentifier(KRString* bundleIdentifier) {
  openedApplications_.push_back(bundleIdentifier ? bundleIdentifier->text() : "(null)");
  kr::postEffect("applicationOpened", [&] {
    // Wrapping the text in json gives both branches one type, so a missing identifier becomes a
    // JSON null.
    return nlohmann::json{{"bundleIdentifier", bundleIdentifier ? nlohmann::json(bundleIdentifier->text()) : nullptr}};
  });
  return bundleIdentifier != nullptr;
}

KR_CLASS(ZPHRecordingSystemAgent, KRObject, kr::conformsTo(KR_PROTOCOL_GETTER(ZPHZephelSystemAgent)),
         kr::instanceMethod<&ZPHRecordingSystemAgent::openApplicationWithBundleIdentifier>(
             sel::openApplicationWithBundleIdentifier_))
