// QYValidationManager: the process's validation manager, through which accessibility bundles
// have the members of their target classes checked and their override classes installed.
//
// A bundle's glue hands the shared manager its closures, and the manager runs them at once, on
// the calling thread, in this order:
//
//   1. the pre-validation closure, which names the validation target and the override process
//      and answers whether the validation checks run (QYPerformValidationChecks);
//   2. the validations closure, the bundle's own checks;
//   3. the post-validation closure, when there is one;
//   4. the installation closure, which asks for installSafeCategory:canInteractWithTargetClass:.
//
// A closure that answers false stops the run: nothing after it runs and nothing is installed.
// installSafeCategory: validates the override class against its target (QYValidator) and
// installs it (SafeCategoryInstallation.h) only when every check passed and interaction with the
// target class is allowed. Whatever is not installed, and why, is reported to the log and kept
// in reports(); so is each installation. A refused override leaves its target class unchanged.
//
// Threads: the shared manager may be used from any thread. Its names, its debug-build flag and
// its reports are guarded by stateLock_; runs are serialised by runLock_, held while the
// closures run (a closure must not start another run). In a debug build the manager also
// reports each check that passed.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "base/KRString.h"
#include "runtime/Closure.h"
#include "runtime/KRObject.h"
#include "runtime/Message.h"
#include "runtime/Strong.h"
#include "support/ThreadSafety.h"

class QYValidationManager;

// A closure of a validation run that answers whether the run goes on.
using QYValidationHandler = KRClosure<bool(QYValidationManager*)>;
using QYInstallationHandler = KRClosure<void(QYValidationManager*)>;

class KR_EXPORT QYValidationManager : public KRObject {
  KR_OBJECT(QYValidationManager);

 public:
  // The manager of the process, made on first use and kept until the process ends.
  static QYValidationManager* sharedInstance(KRClass* self);

  void setValidationTargetName(KRString* name);
  void setOverrideProcessName(KRString* name);
  void setDebugBuild(bool debugBuild);
  kr::Strong<KRString> validationTargetName() const;
  kr::Strong<KRString> overrideProcessName() const;
  bool isDebugBuild() const;

  bool performValidations(QYValidationHandler* validations, QYValidationHandler* preValidation,
                          QYValidationHandler* postValidation, QYInstallationHandler* installation);
  bool installSafeCategory(KRString* overrideClassName, bool canInteractWithTargetClass);
  bool shouldPerformValidationChecks() const;

  // Every line this manager reported, oldest first, each "<validation target name>: <what>".
  std::vector<std::string> reports() const;

 protected:
  QYValidationManager() = default;

 private:
  void reportLine(const std::string& what, bool problem = true);
  bool refuse(const std::string& overrideName, const std::string& reason);

  mutable kr::Mutex stateLock_;
  kr::Strong<KRString> validationTargetName_ KR_GUARDED_BY(stateLock_);
  kr::Strong<KRString> overrideProcessName_ KR_GUARDED_BY(stateLock_);
  bool debugBuild_ KR_GUARDED_BY(stateLock_) = false;
  std::vector<std::string> reports_ KR_GUARDED_BY(stateLock_);
  kr::Mutex runLock_;
};

KR_MESSAGE(sharedInstance, "sharedInstance", QYValidationManager*());
KR_MESSAGE(setValidationTargetName_, "setValidationTargetName:", void(KRString* name));
KR_MESSAGE(setOverrideProcessName_, "setOverrideProcessName:", void(KRString* name));
KR_MESSAGE(setDebugBuild_, "setDebugBuild:", void(bool debugBuild));
// True when the installation closure ran.
KR_MESSAGE(performValidations_withPreValidationHandler_postValidationHandler_safeCategoryInstallationHandler_,
           "performValidations:withPreValidationHandler:postValidationHandler:safeCategoryInstallationHandler:",
           bool(QYValidationHandler* validations, QYValidationHandler* preValidation,
                QYValidationHandler* postValidation, QYInstallationHandler* installation));
// True when the override class named was installed.
KR_MESSAGE(installSafeCategory_canInteractWithTargetClass_, "installSafeCategory:canInteractWithTargetClass:",
           bool(KRString* overrideClassName, bool canInteractWithTargetClass));
// Whether the validation checks run: they do once a validation target and an override process
// are named. QYPerformValidationChecks() asks the shared manager this.
KR_MESSAGE(shouldPerformValidationChecks, "shouldPerformValidationChecks", bool());
