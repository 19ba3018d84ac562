#include "LoadedBundles.h"

#include "runtime/Autorelease.h"
#include "targets/capturio/CQScreenshotsWindow.h"
#include "targets/marquelle/MarquelleGridCollectionViewCell.h"
#include "targets/voiceprefs/AssistantActionDonationCell.h"

namespace accessibility_tests {

const std::vector<kr::accessibility::BundleLoadResult>& loadedBundles() {
  static const std::vector<kr::accessibility::BundleLoadResult> results = [] {
    // The target modules are linked in; naming their classes keeps the linker from dropping them.
    (void)AssistantActionDonationCell::classObject();
    (void)CQScreenshotsWindow::classObject();
    (void)MarquelleGridCollectionViewCell::classObject();
    kr::AutoreleaseScope scope;
    return kr::accessibility::loadAccessibilityBundles(KR_STAGING_DIR "/accessibility");
  }();
  return results;
}

}  // namespace accessibility_tests
