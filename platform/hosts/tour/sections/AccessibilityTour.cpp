// The accessibility bundles: the tour process plays the process of their target modules (it
// holds the voice preferences, Capturio and Marquelle modules), loads every staged bundle with
// the accessibility loader and shows what the installed overrides make of the target classes.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "accessibility/AccessibilityLoader.h"
#include "accessibility/QYValidationManager.h"
#include "hosts/tour/TourSection.h"
#include "runtime/Autorelease.h"
#include "runtime/RootMessages.h"
#include "targets/capturio/CQScreenshotsWindow.h"
#include "targets/marquelle/MarquelleGridCollectionViewCell.h"
#include "targets/voiceprefs/AssistantActionDonationCell.h"
#include "toolkit/AccessibilityTraits.h"

namespace {

// Gives freshly made target objects known labels, values and titles, asks them accessibility
// questions through kr::send, and fails the tour where the answers are not the expected ones.
// accessibilityTour drives it all: it checks that the target modules are present, loads the
// bundles, and only then calls the four show functions, which depend on that load. The three that
// look at objects say their answers before judging them, so a wrong answer still appears in the
// story. text and traits only format answers; expect records a failure without stopping the
// section.
std::string text(KRString* string) { return string ? '"' + string->text() + '"' : std::string("null"); }

// Only the button and image bits get names; other bits show in the hex number alone. Each name is
// added with a leading space, which substr(1) drops, so both bits give "(button image)" after the
// number, and a value of 0 gives just "0x0".
std::string traits(uint64_t value) {
  char hex[32];
  std::snprintf(hex, sizeof hex, "0x%llx", static_cast<unsigned long long>(value));
  std::string named;
  if (value & VTAccessibilityTraitButton) named += " button";
  if (value & VTAccessibilityTraitImage) named += " image";
  return hex + (named.empty() ? std::string() : " (" + named.substr(1) + ")");
}

void expect(kr::tour::Context& tour, bool holds, const std::string& what) {
  if (!holds) tour.fail(what);
}

// The cell and its card view get different labels on purpose: the answer "Read the news" can only
// have come from the card view, while "Action cell" would mean that the cell still speaks for
// itself.
void showActionCell(kr::tour::Context& tour) {
  kr::Strong<AssistantActionDonationCell> cell = kr::create<AssistantActionDonationCell>();
  kr::Strong<VTView> card = kr::create<VTView>();
  card->setAccessibilityLabel(KR_STR("Read the news"));
  card->setAccessibilityValue(KR_STR("Suggested in the morning"));
  cell->setCardView(card);
  cell->setAccessibilityLabel(KR_STR("Action cell"));
  KRString* label = kr::send(cell, sel::accessibilityLabel);
  KRString* value = kr::send(cell, sel::accessibilityValue);
  uint64_t cellTraits = kr::send(cell, sel::accessibilityTraits);
  tour.say("action cell (its own label \"Action cell\", its card view's \"Read the news\"): element " +
           std::string(kr::send(cell, sel::isAccessibilityElement) ? "yes" : "no") + ", label " + text(label) +
           ", value " + text(value) + ", traits " + traits(cellTraits));
  // The button bit is tested with a mask, so further traits on the cell do not fail the tour. The
  // grid cell's check is stricter and compares the whole value.
  expect(tour, label == KR_STR("Read the news") && value == KR_STR("Suggested in the morning") &&
                   (cellTraits & VTAccessibilityTraitButton),
         "the action cell does not speak its card view as a button");
}

void showGridCell(kr::tour::Context& tour) {
  kr::Strong<MarquelleGridCollectionViewCell> cell = kr::create<MarquelleGridCollectionViewCell>();
  cell->titleLabel()->setText(KR_STR("Evening Songs"));
  cell->setHasArtwork(true);
  cell->setAccessibilityValue(KR_STR("12 songs"));
  KRString* label = kr::send(cell, sel::accessibilityLabel);
  uint64_t cellTraits = kr::send(cell, sel::accessibilityTraits);
  tour.say("grid cell titled \"Evening Songs\", with artwork: element " +
           std::string(kr::send(cell, sel::isAccessibilityElement) ? "yes" : "no") + ", label " + text(label) +
           ", value " + text(kr::send(cell, sel::accessibilityValue)) + " (its own), traits " + traits(cellTraits));
  // Equality, not a mask: artwork must add the image trait and the cell must be a button, and one
  // trait more or less fails the tour. The value "12 songs" is narrated but not checked.
  expect(tour, label == KR_STR("Evening Songs") && cellTraits == (VTAccessibilityTraitImage | VTAccessibilityTraitButton),
         "the grid cell is not a button labelled from its title");
}

// The plain window is the control. Without it, an override that answered no for every window would
// pass the check; both answers must be right, yes for the plain one and no for the screenshot one.
void showWindow(kr::tour::Context& tour) {
  kr::Strong<VTWindow> plain = kr::create<VTWindow>();
  kr::Strong<CQScreenshotsWindow> screenshots = kr::create<CQScreenshotsWindow>();
  bool plainAnswer = kr::send(plain, sel::_accessibilityCanBeConsideredAsMainWindow);
  bool screenshotAnswer = kr::send(screenshots, sel::_accessibilityCanBeConsideredAsMainWindow);
  tour.say(std::string("main window? a key window: ") + (plainAnswer ? "yes" : "no") +
           "; the screenshot window, also key: " + (screenshotAnswer ? "yes" : "no"));
  expect(tour, plainAnswer && !screenshotAnswer, "the screenshot window may still be taken for the main window");
}

void showLocalizedStrings(kr::tour::Context& tour) {
  std::string file = (tour.staging() / "accessibility/CapturioFramework.bundle/CapturioFramework").string();
  // RTLD_NOLOAD gives a handle only if the library is already in the process, so this works only
  // after the loader has brought the bundle in. A handle obtained this way still counts as a
  // reference, which the dlclose at the end gives back.
  void* handle = dlopen(file.c_str(), RTLD_LAZY | RTLD_NOLOAD);
  // A null handle must not reach dlsym: glibc takes it to mean the default search scope, and a
  // function of the same name elsewhere in the process could be found instead.
  auto localized =
      reinterpret_cast<KRString* (*)(KRString*)>(handle ? dlsym(handle, "accessibilityLocalizedString") : nullptr);
  if (!localized) return tour.fail("CapturioFramework exports no accessibilityLocalizedString");
  const char* saved = std::getenv("LC_ALL");
  // Copied before the first setenv, which may invalidate the pointer that getenv returned. After
  // that, saved is only tested for null, to tell a variable that was unset from one that was set
  // to an empty string.
  std::string restore = saved ? saved : "";
  for (const char* locale : {"en_US.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8"}) {
    setenv("LC_ALL", locale, 1);
    tour.say(std::string("accessibilityLocalizedString(\"screenshot.delete\") with LC_ALL=") + locale + ": " +
             text(localized(KR_STR("screenshot.delete"))));
  }
  // The environment belongs to the whole process, so a locale left behind here would reach the
  // sections that run later and the child processes they start.
  if (saved) setenv("LC_ALL", restore.c_str(), 1);
  else unsetenv("LC_ALL");
  dlclose(handle);
}

void accessibilityTour(kr::tour::Context& tour) {
  for (const char* module : {"VoicePreferences", "Capturio", "Marquelle"})
    expect(tour, kr::accessibility::processHoldsModule(module), std::string("the tour lacks the module ") + module);
  // Names the target classes, so that their modules stay linked in.
  (void)AssistantActionDonationCell::classObject();
  (void)CQScreenshotsWindow::classObject();
  (void)MarquelleGridCollectionViewCell::classObject();

  // A bundle that does not load fails the tour but does not end the loop, so the others are still
  // loaded and the demonstrations below still run.
  for (const auto& result : kr::accessibility::loadAccessibilityBundles((tour.staging() / "accessibility").string())) {
    if (result.loaded)
      tour.say("loaded " + std::filesystem::path(result.bundlePath).filename().string() + ", initialised its glue " +
               result.glueClassName);
    else
      tour.fail(result.loaded.error().message());
  }
  for (const std::string& line : QYValidationManager::sharedInstance(nullptr)->reports())
    tour.say("validation manager: " + line);
  showActionCell(tour);
  showGridCell(tour);
  showWindow(tour);
  showLocalizedStrings(tour);
}

}  // namespace

KR_TOUR_SECTION(30, "Accessibility bundles: action cells, screenshot window, grid cells", accessibilityTour);
