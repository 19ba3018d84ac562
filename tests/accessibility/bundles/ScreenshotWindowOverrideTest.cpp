// A screenshot window, once CapturioFramework is installed, is never the main window; other
// windows still answer for themselves.
#include <gtest/gtest.h>

#include "LoadedBundles.h"
#include "runtime/Autorelease.h"
#include "runtime/RootMessages.h"
#include "targets/capturio/CQScreenshotsWindow.h"

namespace {

TEST(ScreenshotWindow, IsNeverTheMainWindowWhateverTheInheritedAnswer) {
  ASSERT_FALSE(accessibility_tests::loadedBundles().empty());
  kr::AutoreleaseScope scope;
  kr::Strong<CQScreenshotsWindow> window = kr::create<CQScreenshotsWindow>();
  for (bool key : {true, false}) {
    window->setKeyWindow(key);
    EXPECT_FALSE(kr::send(window, sel::_accessibilityCanBeConsideredAsMainWindow)) << "key window: " << key;
  }
  EXPECT_FALSE(kr::send(window, sel::isAccessibilityElement)) << "everything else is the window's own";
}

TEST(ScreenshotWindow, OtherWindowsStillAnswerForThemselves) {
  ASSERT_FALSE(accessibility_tests::loadedBundles().empty());
  kr::AutoreleaseScope scope;
  kr::Strong<VTWindow> window = kr::create<VTWindow>();
  EXPECT_TRUE(kr::send(window, sel::_accessibilityCanBeConsideredAsMainWindow));
}

}  // namespace
