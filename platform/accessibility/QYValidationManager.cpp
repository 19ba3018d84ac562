#include "accessibility/QYValidationManager.h"

#include "accessibility/AccessibilityBundleInterface.h"
#include "accessibility/AccessibilityLog.h"
#include "accessibility/QYValidator.h"
#include "accessibility/SafeCategoryInstallation.h"
#include "accessibility/VTAccessibilitySafeCategory.h"
#include "runtime/ClassDefinition.h"
#include "runtime/Introspection.h"
#include "runtime/RootMessages.h"
#include "support/ThreadSafety.h"

namespace {

std::string quoted(const KRString* text) { return text ? "\"" + text->text() + "\"" : std::string("(none)"); }

bool answersClassMethod(KRClass* cls, const kr::MessageName& message) {
  return kr::respondsTo(cls->metaclass(), message.selector());
}

}  // namespace

QYValidationManager* QYValidationManager::sharedInstance(KRClass*) {
  static QYValidationManager* const shared = kr::immortal(kr::create<QYValidationManager>());
  return shared;
}

void QYValidationManager::setValidationTargetName(KRString* name) {
  kr::MutexLock guard(stateLock_);
  validationTargetName_ = name;
}

void QYValidationManager::setOverrideProcessName(KRString* name) {
  kr::MutexLock guard(stateLock_);
  overrideProcessName_ = name;
}

void QYValidationManager::setDebugBuild(bool debugBuild) {
  kr::MutexLock guard(stateLock_);
  debugBuild_ = debugBuild;
}

kr::Strong<KRString> QYValidationManager::validationTargetName() const {
  kr::MutexLock guard(stateLock_);
  return validationTargetName_;
}

kr::Strong<KRString> QYValidationManager::overrideProcessName() const {
  kr::MutexLock guard(stateLock_);
  return overrideProcessName_;
}

bool QYValidationManager::isDebugBuild() const {
  kr::MutexLock guard(stateLock_);
  return debugBuild_;
}

bool QYValidationManager::shouldPerformValidationChecks() const {
  kr::MutexLock guard(stateLock_);
  return validationTargetName_ && overrideProcessName_;
}

std::vector<std::string> QYValidationManager::reports() const {
  kr::MutexLock guard(stateLock_);
  return reports_;
}

void QYValidationManager::reportLine(const std::string& what, bool problem) {
  std::string line;
  {
    kr::MutexLock guard(stateLock_);
    line = (validationTargetName_ ? validationTargetName_->text() : std::string("(no validation target)")) + ": " + what;
    reports_.push_back(line);
  }
  kr::accessibility::report(line, problem ? kr::accessibility::ReportKind::Problem : kr::accessibility::ReportKind::Progress);
}

bool QYValidationManager::refuse(const std::string& overrideName, const std::string& reason) {
  reportLine(overrideName + " not installed: " + reason);
  return false;
}

bool QYValidationManager::performValidations(QYValidationHandler* validations, QYValidationHandler* preValidation,
                                             QYValidationHandler* postValidation, QYInstallationHandler* installation) {
  kr::MutexLock run(runLock_);
  if (preValidation && !(*preValidation)(this)) {
    reportLine("validation checks declined for the process " + quoted(overrideProcessName().get()) + "; nothing installed");
    return false;
  }
  if (validations && !(*validations)(this)) {
    reportLine("the bundle's validations failed; nothing installed");
    return false;
  }
  if (postValidation && !(*postValidation)(this)) {
    reportLine("the post-validation closure declined; nothing installed");
    return false;
  }
  if (!installation) return false;
  (*installation)(this);
  return true;
}

bool QYValidationManager::installSafeCategory(KRString* overrideClassName, bool canInteractWithTargetClass) {
  std::string name = overrideClassName ? overrideClassName->text() : "(null)";
  KRClass* overrideClass = overrideClassName ? kr::lookUpClass(name) : nullptr;
  if (!overrideClass) return refuse(name, "no class of that name is in the process");
  if (!answersClassMethod(overrideClass, sel::safeCategoryTargetClassName) ||
      !answersClassMethod(overrideClass, sel::_accessibilityPerformValidations_))
    return refuse(name, "it does not answer safeCategoryTargetClassName and _accessibilityPerformValidations:");
  // The override names its base itself; one that names another class than the safe-category
  // base it derives from is not installed, since its base calls would not reach the target's.
  if (!answersClassMethod(overrideClass, sel::safeCategoryBaseClass))
    return refuse(name, "it does not answer safeCategoryBaseClass");
  KRClass* safeCategory = VTAccessibilitySafeCategory::classObject();
  KRClass* declaredBase = kr::send(overrideClass, sel::safeCategoryBaseClass);
  if (declaredBase != safeCategory)
    return refuse(name, "its safeCategoryBaseClass answers " +
                            std::string(declaredBase ? declaredBase->name() : "null") + ", not " + safeCategory->name() +
                            ", the safe-category base it derives from");
  if (!overrideClass->isSubclassOfClass(safeCategory))
    return refuse(name, "its safeCategoryBaseClass answers " + std::string(safeCategory->name()) +
                            ", which it does not derive from");
  KRString* targetName = kr::send(overrideClass, sel::safeCategoryTargetClassName);
  KRClass* target = targetName ? kr::lookUpClass(targetName->text()) : nullptr;
  if (!target) return refuse(name, "its target class " + quoted(targetName) + " is not in the process");

  kr::Strong<QYValidator> validator = kr::create<QYValidator>();
  kr::send(overrideClass, sel::_accessibilityPerformValidations_, validator.get());
  if (isDebugBuild())
    for (const QYValidationCheck& check : validator->checks())
      if (check.passed) reportLine("validated: " + check.asked, false);
  std::vector<std::string> failures = validator->failures();
  for (const std::string& failure : failures) reportLine(name + " failed a validation: " + failure);
  if (!failures.empty())
    return refuse(name, std::to_string(failures.size()) + " of its validations failed; " + targetName->text() +
                            " is left unchanged");
  if (!canInteractWithTargetClass) return refuse(name, "it may not interact with its target class");

  kr::Result<void> installed = kr::accessibility::installSafeCategoryClass(overrideClass, target);
  if (!installed) return refuse(name, installed.error().reason);
  reportLine("installed " + name + " onto " + targetName->text(), false);
  return true;
}

KR_CLASS(QYValidationManager, KRObject, kr::classMethod<&QYValidationManager::sharedInstance>(sel::sharedInstance),
         kr::instanceMethod<&QYValidationManager::setValidationTargetName>(sel::setValidationTargetName_),
         kr::instanceMethod<&QYValidationManager::setOverrideProcessName>(sel::setOverrideProcessName_),
         kr::instanceMethod<&QYValidationManager::setDebugBuild>(sel::setDebugBuild_),
         kr::instanceMethod<&QYValidationManager::performValidations>(
             sel::performValidations_withPreValidationHandler_postValidationHandler_safeCategoryInstallationHandler_),
         kr::instanceMethod<&QYValidationManager::installSafeCategory>(
             sel::installSafeCategory_canInteractWithTargetClass_),
         kr::instanceMethod<&QYValidationManager::shouldPerformValidationChecks>(sel::shouldPerformValidationChecks))
