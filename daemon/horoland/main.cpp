// horoland: the alarm-and-timer daemon's launcher.
//
// It brings up the timer library's agent on the high-priority global queue and keeps the
// process alive around it by running the main thread's run loop, ten seconds at a time, each
// slice inside an autorelease scope of its own, until a slice says the loop has finished or has
// been stopped. It keeps no state of its own and never talks to the agent after starting it.
#include <cstdint>

#include "runtime/Autorelease.h"
#include "runtime/Closure.h"
#include "runtime/Send.h"
#include "system/GlobalQueue.h"
#include "system/Log.h"
#include "system/RunLoop.h"
#include "system/StandardDescriptors.h"
#include "timer/HLAgent.h"
#include "timer/HLLog.h"

namespace {

constexpr long kLogCategory = 1;
constexpr long kAgentQueuePriority = kr::kQueuePriorityHigh;
constexpr unsigned long kAgentQueueFlags = 0;
constexpr double kSliceSeconds = 10.0;
constexpr bool kReturnAfterSourceHandled = false;

// Captures nothing, so it is one closure object for the life of the program.
KRClosure<void()>* agentStartClosure() {
  static KRClosure<void()>* const closure =
      kr::makeGlobalClosure<void()>([] { kr::send(HLAgent::classObject(), sel::agent); });
  return closure;
}

bool sliceEndsTheLoop(int32_t result) { return result == kZBRunLoopRunFinished || result == kZBRunLoopRunStopped; }

}  // namespace

int main(int, char**) {
  // First of all: a file opened while one of them is closed would take its number, and the
  // log would write into it.
  if (!kr::makeStandardDescriptorsValid()) return 1;

  kr::AutoreleaseMarker outerScope = kr::autoreleaseScopePush();

  {
    kr::Strong<KRLog> log = HLLogForCategory(kLogCategory);
    if (kr::logEnabled(log, kr::LogLevel::Default)) kr::logWrite(log, kr::LogLevel::Default, "horoland starting...");
  }

  {
    kr::Strong<KRQueue> queue = kr::globalQueue(kAgentQueuePriority, kAgentQueueFlags);
    kr::queueAsync(queue, agentStartClosure());
  }

  KRString* const mode = kZBRunLoopDefaultMode;

  int32_t result;
  do {
    kr::AutoreleaseMarker sliceScope = kr::autoreleaseScopePush();
    result = ZBRunLoopRunInMode(mode, kSliceSeconds, kReturnAfterSourceHandled);
    kr::autoreleaseScopePop(sliceScope);
  } while (!sliceEndsTheLoop(result));

  {
    kr::Strong<KRLog> log = HLLogForCategory(kLogCategory);
    if (kr::logEnabled(log, kr::LogLevel::Error)) kr::logWrite(log, kr::LogLevel::Error, "horoland quit unexpectedly");
  }

  kr::autoreleaseScopePop(outerScope);
  return 0;
}
