#include "accessibility/SafeCategoryInstallation.h"

#include <algorithm>
#include <optional>

#include "accessibility/VTAccessibilitySafeCategory.h"
#include "runtime/Introspection.h"
#include "support/ProcessLifetime.h"
#include "support/ThreadSafety.h"

namespace kr::accessibility {

namespace {

// Never destroyed: the installed classes stay installed until the process ends.
struct Installations {
  kr::Mutex lock;
  std::vector<KRClass*> installed KR_GUARDED_BY(lock);
};

Installations& installations() {
  static kr::ProcessLifetime<Installations> instance;
  return *instance;
}

kr::Failure refuse(std::string reason) { return kr::Failure{"", std::move(reason)}; }

std::optional<MethodDescription> ownMethod(const std::vector<MethodDescription>& methods, Selector selector) {
  for (const MethodDescription& method : methods)
    if (method.selector == selector) return method;
  return std::nullopt;
}

}  // namespace

std::string intermediateBaseName(std::string_view overrideClassName) {
  return "__" + std::string(overrideClassName) + "_super";
}

kr::Result<void> installSafeCategoryClass(KRClass* overrideClass, KRClass* target) {
  if (!overrideClass || !target) return refuse("no override class or no target class given");
  Installations& done = installations();
  kr::MutexLock guard(done.lock);
  const std::string overrideName = overrideClass->name();
  KRClass* intermediate = overrideClass->superclass();
  KRClass* safeCategory = VTAccessibilitySafeCategory::classObject();
  if (!intermediate || intermediate->name() != intermediateBaseName(overrideName))
    return refuse(overrideName + " does not derive from its intermediate base " + intermediateBaseName(overrideName));
  if (std::find(done.installed.begin(), done.installed.end(), overrideClass) != done.installed.end())
    return refuse(overrideName + " is already installed");
  if (intermediate->superclass() != safeCategory)
    return refuse(intermediate->name() + std::string(" does not derive from VTAccessibilitySafeCategory"));
  if (!kr::ownMethods(intermediate).empty() || !kr::ownInstanceVariables(intermediate).empty())
    return refuse(intermediate->name() + std::string(" has members of its own"));
  if (target->isSubclassOfClass(safeCategory))
    return refuse(std::string(target->name()) + " is an override class, not a target class");
  KRClass* targetBase = target->superclass();
  if (!targetBase) return refuse(std::string(target->name()) + " is a root class");

  const std::vector<MethodDescription> overrides = kr::ownMethods(overrideClass);
  for (const MethodDescription& method : overrides) {
    auto answering = kr::findMethod(target, method.selector);
    if (answering && answering->types != method.types)
      return refuse(overrideName + " answers '" + method.selector->name + "' with signature \"" + method.types +
                                 "\", " + target->name() + " with \"" + answering->types + "\"");
  }

  const std::vector<MethodDescription> targetOwn = kr::ownMethods(target);
  for (const MethodDescription& method : overrides)
    if (auto own = ownMethod(targetOwn, method.selector))
      kr::setMethod(intermediate, own->selector, own->implementation, own->types);
  kr::setSuperclass(intermediate, targetBase);
  for (const MethodDescription& reader : kr::ownMethods(safeCategory))
    if (!kr::respondsTo(target, reader.selector))
      kr::setMethod(target, reader.selector, reader.implementation, reader.types);
  for (const MethodDescription& method : overrides)
    kr::setMethod(target, method.selector, method.implementation, method.types);
  done.installed.push_back(overrideClass);
  return {};
}

}  // namespace kr::accessibility
