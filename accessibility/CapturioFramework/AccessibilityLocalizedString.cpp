#include "AccessibilityLocalizedString.h"

#include <atomic>

#include "QYCapturioFrameworkGlue.h"
#include "base/KRBundle.h"
#include "runtime/Autorelease.h"
#include "runtime/RootMessages.h"

namespace {

// Null until a lookup finds the bundle; then a strong hold that is never given up.
std::atomic<KRBundle*> bundleCache{nullptr};

KRBundle* cachedBundle() {
  if (KRBundle* bundle = bundleCache.load(std::memory_order_acquire)) return bundle;
  KRClass* glueClass = kr::send(QYCapturioFrameworkGlue::classObject(), sel::class_);
  KRBundle* found = kr::send(KRBundle::classObject(), sel::bundleForClass_, glueClass);
  if (!found) return nullptr;
  kr::retain(found);
  KRBundle* earlier = nullptr;
  if (bundleCache.compare_exchange_strong(earlier, found, std::memory_order_acq_rel, std::memory_order_acquire))
    return found;
  kr::release(found);
  return earlier;
}

}  // namespace

KRString* accessibilityLocalizedString(KRString* key) {
  kr::Strong<KRString> heldKey = key;
  KRBundle* bundle = cachedBundle();
  if (!bundle) return nullptr;
  kr::Strong<KRString> answer =
      kr::send(bundle, sel::localizedStringForKey_value_table_, heldKey.get(), KR_STR(""), KR_STR("Accessibility"));
  return kr::autorelease(std::move(answer));
}
