// The executable of the loader's good fixture bundle: a glue that counts its initialisations and
// names a further bundle.
#include <cstdint>

#include "FixtureGlueMessages.h"
#include "accessibility/AccessibilityBundleInterface.h"
#include "runtime/ClassDefinition.h"

namespace {

int64_t initializations = 0;

void initialize(KRClass*) { ++initializations; }
int64_t initializeCount(KRClass*) { return initializations; }
KRObject* accessibilityBundles(KRClass*) { return KR_STR("a further bundle"); }

}  // namespace

KR_UNTYPED_CLASS(QYFixtureGlue, "QYFixtureGlue", hidden, &KRObject::classObject,
                 kr::classMethod<&accessibilityBundles>(sel::accessibilityBundles),
                 kr::classMethod<&initialize>(sel::accessibilityInitializeBundle),
                 kr::classMethod<&initializeCount>(sel::fixtureInitializeCount))
