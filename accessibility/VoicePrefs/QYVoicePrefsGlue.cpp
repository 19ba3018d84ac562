#include "QYVoicePrefsGlue.h"

#include "accessibility/AccessibilityBundleInterface.h"
#include "accessibility/QYPerformValidationChecks.h"
#include "accessibility/QYValidationManager.h"
#include "runtime/ClassDefinition.h"
#include "runtime/Once.h"
#include "runtime/Send.h"

namespace {

void handClosuresToManager() {
  kr::Strong<QYValidationManager> manager = kr::send(QYValidationManager::classObject(), sel::sharedInstance);
  kr::Strong<QYValidationHandler> validations =
      kr::makeClosure<bool(QYValidationManager*)>([](QYValidationManager*) { return true; });
  kr::Strong<QYValidationHandler> preValidation = kr::makeClosure<bool(QYValidationManager*)>([](QYValidationManager* m) {
    KRString* name = KR_STR("Voice Prefs");  // target and process share the one string object
    kr::send(m, sel::setValidationTargetName_, name);
    kr::send(m, sel::setOverrideProcessName_, name);
    return QYPerformValidationChecks();
  });
  kr::Strong<QYInstallationHandler> installation = kr::makeClosure<void(QYValidationManager*)>([](QYValidationManager* m) {
    kr::send(m, sel::installSafeCategory_canInteractWithTargetClass_, KR_STR("AssistantActionDonationCellAccessibility"),
             true);
  });
  kr::send(manager, sel::performValidations_withPreValidationHandler_postValidationHandler_safeCategoryInstallationHandler_,
           validations.get(), preValidation.get(), nullptr, installation.get());
}

}  // namespace

void QYVoicePrefsGlue::accessibilityInitializeBundle(KRClass*) {
  static kr::OnceToken token;
  kr::runOnce(token, [] { handClosuresToManager(); });
}

KR_CLASS(QYVoicePrefsGlue, KRObject,
         kr::classMethod<&QYVoicePrefsGlue::accessibilityInitializeBundle>(sel::accessibilityInitializeBundle))
