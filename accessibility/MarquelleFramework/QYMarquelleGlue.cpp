#include "QYMarquelleGlue.h"

#include "accessibility/AccessibilityBundleInterface.h"
#include "accessibility/QYPerformValidationChecks.h"
#include "accessibility/QYValidationManager.h"
#include "runtime/ClassDefinition.h"
#include "runtime/RootMessages.h"

KRObject* _Failover = nullptr;

KRObject* QYMarquelleGlue::accessibilityBundles(KRClass*) { return nullptr; }

void QYMarquelleGlue::accessibilityInitializeBundle(KRClass*) {
  if (_Failover) return;
  {
    kr::Strong<QYValidationManager> manager = kr::send(QYValidationManager::classObject(), sel::sharedInstance);
    kr::Strong<QYValidationHandler> validations =
        kr::makeClosure<bool(QYValidationManager*)>([](QYValidationManager*) { return true; });
    kr::Strong<QYValidationHandler> preValidation =
        kr::makeClosure<bool(QYValidationManager*)>([](QYValidationManager* m) {
          kr::send(m, sel::setValidationTargetName_, KR_STR("Marquelle QY Bundle"));
          kr::send(m, sel::setOverrideProcessName_, KR_STR("Marquelle"));
          return QYPerformValidationChecks();
        });
    kr::Strong<QYInstallationHandler> installation =
        kr::makeClosure<void(QYValidationManager*)>([](QYValidationManager* m) {
          kr::send(m, sel::installSafeCategory_canInteractWithTargetClass_,
                   KR_STR("MarquelleGridCollectionViewCellAccessibility"), true);
        });
    kr::send(manager,
             sel::performValidations_withPreValidationHandler_postValidationHandler_safeCategoryInstallationHandler_,
             validations.get(), preValidation.get(), nullptr, installation.get());
  }
  _Failover = kr::immortal(kr::create<QYMarquelleGlue>());
}

KR_CLASS(QYMarquelleGlue, KRObject, kr::classMethod<&QYMarquelleGlue::accessibilityBundles>(sel::accessibilityBundles),
         kr::classMethod<&QYMarquelleGlue::accessibilityInitializeBundle>(sel::accessibilityInitializeBundle))
