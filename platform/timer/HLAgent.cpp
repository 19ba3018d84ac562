/*
 * Makes the process's one agent and ties its request port to the main run loop. The first agent
 * message runs make, then start, under one once-token; after that the loop calls the serve
 * closure, which adds to served_. If the port cannot be opened, the agent is still handed out,
 * with a negative port and no source, and later messages do not try again.
 */
#include "timer/HLAgent.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "runtime/Autorelease.h"
#include "runtime/ClassDefinition.h"
#include "runtime/Once.h"
#include "runtime/RootMessages.h"
#include "system/Log.h"
#include "system/RunLoop.h"
#include "timer/HLLog.h"

struct KR_HIDDEN HLAgentStarter {
  static HLAgent* make() {
    return kr::immortal(kr::create<HLAgent>());
  }

  static void start(HLAgent* agent) {
    kr::Strong<KRLog> log = HLLogForCategory(kHLLogCategoryAgent);
    // Non-blocking, so that a read with nothing to take fails instead of stalling the main thread.
    agent->requestPort_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (agent->requestPort_ < 0) {
      if (kr::logEnabled(log, kr::LogLevel::Error))
        kr::logWrite(log, kr::LogLevel::Error, "agent cannot open its request port: %{public}s", std::strerror(errno));
      return;
    }
    // The closure holds a bare pointer, which is enough because the agent is never freed.
    auto serve = kr::makeClosure<void(ZBRunLoopFileSource*, uint32_t)>([agent](ZBRunLoopFileSource* source, uint32_t) {
      // One read takes the eventfd's whole count and resets it: writes of 2 and 3 before the loop
      // turns add 5 in one call.
      uint64_t requests = 0;
      if (::read(source->fileDescriptor(), &requests, sizeof requests) == sizeof requests)
        agent->served_.fetch_add(requests, std::memory_order_acq_rel);
    });
    agent->source_ = ZBRunLoopFileSourceCreate(agent->requestPort_, EPOLLIN, serve);
    ZBRunLoopAddSource(ZBRunLoopGetMain(), agent->source_, kZBRunLoopDefaultMode);
    if (kr::logEnabled(log, kr::LogLevel::Default))
      kr::logWrite(log, kr::LogLevel::Default, "agent started, serving alarms and timers on the main run loop");
  }
};

namespace {

HLAgent* sharedAgent(KRClass*) {
  static kr::OnceToken token;
  static HLAgent* agent = nullptr;
  kr::runOnce(token, [] {
    kr::AutoreleaseScope scope;
    agent = HLAgentStarter::make();
    HLAgentStarter::start(agent);
  });
  return kr::retainAutorelease(agent);
}

}  // namespace

KR_CLASS(HLAgent, KRObject, kr::classMethod<&sharedAgent>(sel::agent))
