/*
 * Makes a tile, plays a fixed series of touches on it and reports what each touch caused.
 * InteractionTimeline listens to the system's trace points and effects and turns them into lines
 * in its record; playInteractions empties that record after each touch, so the lines stand under
 * the touch that came before them. The tile requirement and checks are what the plug-in host uses
 * to decide which bundles may supply a tile.
 */
#include "hosts/controlpanel/ControlPanelHost.h"

#include <cstdio>
#include <functional>
#include <utility>

#include "controlpanel/ContentModule.h"
#include "controlpanel/ZPHAppLauncherModule.h"
#include "controlpanel/ZPHRecordingSystemAgent.h"
#include "runtime/Autorelease.h"
#include "runtime/Introspection.h"
#include "runtime/RootMessages.h"
#include "support/ThreadSafety.h"
#include "system/Effect.h"
#include "system/TracePoint.h"

namespace kr::controlpanel {

namespace {

// Pads with zeros to at least `digits`, so hex(0x9, 2) gives "0x09"; a longer value is not cut.
std::string hex(uint32_t value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%0*X", digits, value);
  return text;
}

// The key must be present, since a const lookup cannot add it; a value that is not a string reads
// as "null".
std::string identifierText(const nlohmann::json& details) {
  const nlohmann::json& identifier = details["bundleIdentifier"];
  return identifier.is_string() ? identifier.get<std::string>() : "null";
}

}  // namespace

// No base class is asked for, so a class of any ancestry will do if it meets the protocol.
kr::hosts::ClassRequirement tileRequirement() { return {nullptr, KR_PROTOCOL_OBJECT(ZPHContentModule)}; }

kr::hosts::PluginHost::Checks tileChecks() {
  kr::hosts::PluginHost::Checks checks;
  checks.entries = [](const nlohmann::json& entries) -> kr::Result<void> {
    auto application = entries.find("applicationIdentifier");
    // A missing entry passes, as a tile need not open an app; one that is present must be a string
    // and not empty.
    if (application != entries.end() && (!application->is_string() || application->get<std::string>().empty()))
      return kr::Failure{"", "property list entry \"host.applicationIdentifier\" must name the app that the tile opens"};
    return {};
  };
  return checks;
}

std::string describeTracePoint(uint32_t code, const uint64_t (&arguments)[4]) {
  // Indexed by the qualifier's number, so the order matters: 0 is a single moment and 3 is both
  // start and end.
  static constexpr const char* kQualifiers[] = {"a single moment", "the start of an interval", "the end of an interval",
                                                "both start and end"};
  std::string line = "trace point " + hex(code, 8) + ": class " + hex(kr::traceClassOf(code), 2) + ", subclass " +
                     hex(kr::traceSubclassOf(code), 2) + ", event code " + std::to_string(kr::traceEventCodeOf(code)) +
                     ", " + kQualifiers[static_cast<uint32_t>(kr::traceQualifierOf(code))] + "; arguments";
  for (uint64_t argument : arguments) line += " " + std::to_string(argument);
  return line;
}

// Observers may be called on any thread that writes; the lines are kept under a lock.
struct InteractionTimeline::Record {
  kr::Mutex lock;
  std::vector<std::string> lines KR_GUARDED_BY(lock);
  void add(std::string line) {
    kr::MutexLock guard(lock);
    lines.push_back(std::move(line));
  }
};

InteractionTimeline::InteractionTimeline() : record_(new Record) {
  // The observers capture the record's pointer by value, not the timeline itself. The record is
  // made first because an observer may be called as soon as it is added.
  tracePointObserver_ = kr::addTracePointObserver(
      [record = record_](const kr::TracePoint& point) { record->add(describeTracePoint(point.code, point.arguments)); });
  effectObserver_ = kr::addEffectObserver([record = record_](const kr::Effect& effect) {
    // Effects of other kinds are left out of the timeline.
    if (effect.kind == "capturePrewarm")
      record->add("camera pre-warm requested for " + identifierText(effect.details));
    else if (effect.kind == "applicationOpened")
      record->add("the system agent opened " + identifierText(effect.details));
  });
}

InteractionTimeline::~InteractionTimeline() {
  // Removal waits for a call under way, so nothing reaches the record after these.
  kr::removeTracePointObserver(tracePointObserver_);
  kr::removeEffectObserver(effectObserver_);
  // Must stay last: both observers hold this pointer until they are removed.
  delete record_;
}

std::vector<std::string> InteractionTimeline::take() {
  kr::MutexLock guard(record_->lock);
  // Hands over the lines and leaves an empty list in one step under the lock, so a line added
  // meanwhile is neither lost nor given twice.
  return std::exchange(record_->lines, {});
}

kr::Result<std::vector<std::string>> playInteractions(KRClass* tileClass) {
  kr::AutoreleaseScope scope;
  kr::Strong<ZPHRecordingSystemAgent> agent = kr::create<ZPHRecordingSystemAgent>();
  kr::Strong<KRObject> tile;
  if (kr::respondsTo(tileClass, sel::initWithSystemAgent_.selector())) {
    kr::Strong<KRObject> object = kr::send(tileClass, sel::alloc);
    // The initializer's result is what counts, since it may return another object than the one
    // allocated, or null.
    tile = kr::send(object, sel::initWithSystemAgent_, agent.get());
  } else {
    // The reason for a failure is dropped here; both ways of making a tile end in the same "made
    // no tile" below.
    tile = kr::hosts::makePrincipalObject(tileClass).value_or(nullptr);
  }
  if (!tile) return kr::Failure{tileClass->name(), "made no tile"};

  std::vector<std::string> lines;
  KRString* application = kr::send(tile, sel::applicationIdentifier);
  lines.push_back(std::string("A new ") + tileClass->name() + " with a system agent; its app is " +
                  (application ? application->text() : "none"));
  // Starts listening only after the tile is made and asked for its app, so what those steps caused
  // does not show under the first touch.
  InteractionTimeline timeline;
  auto play = [&](const char* what, const std::function<void()>& touch) {
    // The touch runs before its heading is added, and the record is emptied straight after.
    // Something that a tile does later on another thread would show under the next touch, or not
    // at all after the last.
    touch();
    lines.push_back(what);
    std::vector<std::string> happened = timeline.take();
    if (happened.empty()) lines.push_back("  nothing was traced, pre-warmed or opened");
    for (std::string& line : happened) lines.push_back("  " + std::move(line));
  };
  // Both are optional for a tile; one that lacks them is touched all the same, to no effect.
  bool hearsBeginnings = kr::respondsTo(tileClass, sel::didBeginInteraction.selector());
  bool takesTaps = kr::respondsTo(tileClass, sel::handleTapWithTouchType_.selector());
  auto begin = [&] {
    if (hearsBeginnings) kr::send(tile, sel::didBeginInteraction);
  };
  auto tap = [&] {
    if (takesTaps) kr::send(tile, sel::handleTapWithTouchType_, 0);
  };
  play("The user begins to touch the tile:", begin);
  play("The touch ends in a tap:", tap);
  play("A tap without a beginning:", tap);
  // Both beginnings run within one step, so their lines come out together under one heading; a
  // tile that ignores a repeated beginning shows fewer lines here.
  play("Two beginnings in a row:", [&] {
    begin();
    begin();
  });
  return lines;
}

}  // namespace kr::controlpanel
