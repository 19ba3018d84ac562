#include "accessibility/QYPerformValidationChecks.h"

#include "accessibility/QYValidationManager.h"
#include "runtime/Send.h"

bool QYPerformValidationChecks() {
  return kr::send(kr::send(QYValidationManager::classObject(), sel::sharedInstance), sel::shouldPerformValidationChecks);
}
