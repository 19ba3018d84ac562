/*
 * Turns each alarm or timer intent into a one-sentence answer. Every handler takes the same path:
 * cast the intent to the kind it serves, refuse it if the cast fails, check the one value it
 * cannot do without, then build a summary from the values that are set. All outcomes leave through
 * answer, and each early return ends the method, which keeps the completion to a single call. The
 * handlers touch no alarm store or clock; the response is their only effect.
 */
#include "timer/HLAlarmIntentHandlers.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "base/KRNumber.h"
#include "runtime/ClassDefinition.h"
#include "timer/HLAlarmIntents.h"

namespace {

// Without a completion nothing is built or reported. The strong reference keeps the response alive
// until the completion has returned.
void answer(KRClosure<void(PVIntentResponse*)>* completion, PVIntentResponse::Code code, const std::string& summary) {
  if (!completion) return;
  kr::Strong<PVIntentResponse> response = PVIntentResponse::make(code, KRString::make(summary).get());
  (*completion)(response.get());
}

// The class names in the text come from the objects themselves, so a subclass shows its own name.
// A null intent is tested first, since it has no class to ask.
void refuse(KRClosure<void(PVIntentResponse*)>* completion, const KRObject* handler, const PVIntent* intent) {
  std::string what = intent ? std::string("a ") + intent->isa()->name() : std::string("a null intent");
  answer(completion, PVIntentResponse::Code::Failure, std::string(handler->isa()->name()) + " does not handle " + what);
}

// The text must not be null; callers test it or have already refused the intent.
std::string quoted(const KRString* text) { return "\"" + text->text() + "\""; }

}  // namespace

void HLCreateAlarmIntentHandler::handleIntent(PVIntent* intent, KRClosure<void(PVIntentResponse*)>* completion) {
  // The cast also accepts the repeating intent, a subclass, which is why one handler serves both
  // kinds.
  auto* create = kr::objectCast<HLCreateAlarmIntent>(intent);
  if (!create) return refuse(completion, this, intent);
  if (!create->time()) return answer(completion, PVIntentResponse::Code::Failure, "A new alarm needs a time");
  std::string summary = "Created an alarm at " + create->time()->text();
  if (create->label()) summary += ", labelled " + quoted(create->label());
  // A second cast finds out whether this is the repeating kind; a plain alarm, or one without a
  // day list, skips the block.
  if (auto* repeating = kr::objectCast<HLCreateRepeatingAlarmIntent>(intent); repeating && repeating->repeatDays()) {
    std::string days;
    // Entries that are not strings are passed over. The separator depends on what has been
    // gathered so far, so "Monday", a number and "Friday" give "Monday, Friday". With no usable
    // entry the phrase is left out altogether.
    for (KRObject* day : *repeating->repeatDays())
      if (auto* name = kr::objectCast<KRString>(day)) days += (days.empty() ? "" : ", ") + name->text();
    if (!days.empty()) summary += ", repeating on " + days;
  }
  answer(completion, PVIntentResponse::Code::Success, summary);
}

void HLUpdateAlarmIntentHandler::handleIntent(PVIntent* intent, KRClosure<void(PVIntentResponse*)>* completion) {
  auto* update = kr::objectCast<HLUpdateAlarmIntent>(intent);
  if (!update) return refuse(completion, this, intent);
  if (!update->alarmIdentifier())
    return answer(completion, PVIntentResponse::Code::Failure, "An update needs the alarm's identifier");
  std::string summary = "Updated the alarm " + quoted(update->alarmIdentifier());
  // Time and label are both optional. The first one present is led in by a colon, the second by a
  // comma: ": now at 07:30, labelled "Gym"" with both, ": labelled "Gym"" with the label alone.
  if (update->time()) summary += ": now at " + update->time()->text();
  if (update->label()) summary += std::string(update->time() ? "," : ":") + " labelled " + quoted(update->label());
  answer(completion, PVIntentResponse::Code::Success, summary);
}

void HLEnableDisableAlarmIntentHandler::handleIntent(PVIntent* intent,
                                                     KRClosure<void(PVIntentResponse*)>* completion) {
  // The common base supplies the identifier and the subclass decides the direction. An intent that
  // is only the base class, neither enable nor disable, is refused, because it does not say which
  // way to switch.
  auto* alarmSwitch = kr::objectCast<HLAlarmSwitchIntent>(intent);
  bool enable = kr::objectCast<HLEnableAlarmIntent>(intent) != nullptr;
  if (!alarmSwitch || (!enable && !kr::objectCast<HLDisableAlarmIntent>(intent)))
    return refuse(completion, this, intent);
  if (!alarmSwitch->alarmIdentifier())
    return answer(completion, PVIntentResponse::Code::Failure, "The intent names no alarm");
  answer(completion, PVIntentResponse::Code::Success,
         std::string(enable ? "Enabled" : "Disabled") + " the alarm " + quoted(alarmSwitch->alarmIdentifier()));
}

void HLCreateSingleTimerIntentHandler::handleIntent(PVIntent* intent, KRClosure<void(PVIntentResponse*)>* completion) {
  auto* timer = kr::objectCast<PVCreateTimerIntent>(intent);
  if (!timer) return refuse(completion, this, intent);
  // A missing duration counts as 0 and so fails the check below.
  double seconds = timer->duration() ? timer->duration()->doubleValue() : 0;
  // Written as a negated comparison so that NaN, which compares false with everything, is turned
  // down too; isfinite then stops infinity.
  if (!(seconds > 0) || !std::isfinite(seconds))
    return answer(completion, PVIntentResponse::Code::Failure, "A timer needs a positive duration in seconds");
  char duration[64];
  // %g drops trailing zeros and keeps six significant digits: 90 gives "90", 0.5 gives "0.5",
  // 1234567 gives "1.23457e+06". That always fits the buffer.
  std::snprintf(duration, sizeof duration, "%g", seconds);
  std::string summary = std::string("Started a timer of ") + duration + " seconds";
  if (timer->label()) summary += ", labelled " + quoted(timer->label());
  answer(completion, PVIntentResponse::Code::Success, summary);
}

KR_CLASS(HLCreateAlarmIntentHandler, KRObject,
         kr::instanceMethod<&HLCreateAlarmIntentHandler::handleIntent>(sel::handleIntent_completion_))
KR_CLASS(HLUpdateAlarmIntentHandler, KRObject,
         kr::instanceMethod<&HLUpdateAlarmIntentHandler::handleIntent>(sel::handleIntent_completion_))
KR_CLASS(HLEnableDisableAlarmIntentHandler, KRObject,
         kr::instanceMethod<&HLEnableDisableAlarmIntentHandler::handleIntent>(sel::handleIntent_completion_))
KR_CLASS(HLCreateSingleTimerIntentHandler, KRObject,
         kr::instanceMethod<&HLCreateSingleTimerIntentHandler::handleIntent>(sel::handleIntent_completion_))
