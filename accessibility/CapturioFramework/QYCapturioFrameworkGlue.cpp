#include "QYCapturioFrameworkGlue.h"

#include "accessibility/AccessibilityBundleInterface.h"
#include "accessibility/QYPerformValidationChecks.h"
#include "accessibility/QYValidationManager.h"
#include "runtime/ClassDefinition.h"
#include "runtime/RootMessages.h"

namespace {

// The glue instance once the bundle is initialised; it lives as long as the process.
KRObject* _Failover = nullptr;

}  // namespace

void QYCapturioFrameworkGlue::accessibilityInitializeBundle(KRClass*) {
  if (_Failover) return;
  {
    kr::Strong<QYValidationManager> manager = kr::send(QYValidationManager::classObject(), sel::sharedInstance);
    kr::Strong<QYValidationHandler> validations =
        kr::makeClosure<bool(QYValidationManager*)>([](QYValidationManager*) { return true; });
    kr::Strong<QYValidationHandler> preValidation =
        kr::makeClosure<bool(QYValidationManager*)>([](QYValidationManager* m) {
          kr::send(m, sel::setValidationTargetName_, KR_STR("CapturioFramework QY"));
          kr::send(m, sel::setOverrideProcessName_, KR_STR("CapturioFramework"));
          kr::send(m, sel::setDebugBuild_, false);
          return QYPerformValidationChecks();
        });
    kr::Strong<QYInstallationHandler> installation =
        kr::makeClosure<void(QYValidationManager*)>([](QYValidationManager* m) {
          kr::send(m, sel::installSafeCategory_canInteractWithTargetClass_, KR_STR("CQScreenshotsWindowAccessibility"),
                   true);
        });
    kr::send(manager,
             sel::performValidations_withPreValidationHandler_postValidationHandler_safeCategoryInstallationHandler_,
             validations.get(), preValidation.get(), nullptr, installation.get());
  }
  _Failover = kr::immortal(kr::create<QYCapturioFrameworkGlue>());
}

KR_CLASS(QYCapturioFrameworkGlue, KRObject,
         kr::classMethod<&QYCapturioFrameworkGlue::accessibilityInitializeBundle>(sel::accessibilityInitializeBundle))
