// Installing an override class onto its target class.
//
// An override class O, written for a target class T that lives in another module, derives
// from its generated intermediate base __O_super, which derives from
// VTAccessibilitySafeCategory and holds nothing of its own. Installation makes O's instance
// methods answer for every instance of T (and of T's subclasses) while O's calls of base
// implementations, kr::sendSuper(self, O, ...), reach what T answered before:
//
//   1. for each instance method of O that T itself implements, T's implementation is moved to
//      __O_super;
//   2. __O_super is made to derive from T's base class, so that for the other methods a base
//      call reaches what T inherits;
//   3. T receives the readers of VTAccessibilitySafeCategory that it does not answer yet;
//   4. T receives each instance method of O, replacing its own.
//
// Steps 1 to 3 come first so that a send on another thread that already finds O's method also
// finds its base. O's class methods stay O's. An override is installed once: its intermediate
// base no longer derives from VTAccessibilitySafeCategory afterwards, and a second
// installation is refused. Nothing is ever uninstalled.
//
// Threads: installations are serialised by a process-wide lock; sends to T on other threads
// meanwhile find either the earlier implementation or the override.
#pragma once

#include <string>
#include <string_view>

#include "runtime/KRClass.h"
#include "support/Result.h"

namespace kr::accessibility {

// "__" + the override class's name + "_super".
KR_EXPORT std::string intermediateBaseName(std::string_view overrideClassName);

// Installs `overrideClass` onto `target`. On refusal changes nothing and answers a failure whose
// reason says why, e.g. "CQScreenshotsWindowAccessibility is already installed".
KR_EXPORT kr::Result<void> installSafeCategoryClass(KRClass* overrideClass, KRClass* target);

}  // namespace kr::accessibility
