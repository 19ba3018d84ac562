// QYPerformValidationChecks: whether the validation checks of the accessibility bundles run in
// this process. A bundle's pre-validation closure names its target and process first, then
// answers with this. Asks the shared manager (shouldPerformValidationChecks), so it answers
// false when there is no shared manager. Threads: any.
#pragma once

#include "runtime/Export.h"

extern "C" KR_EXPORT bool QYPerformValidationChecks();
