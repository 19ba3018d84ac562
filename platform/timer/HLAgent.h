// HLAgent: the timer library's alarm-and-timer agent, one per process.
//
//   kr::send(HLAgent::classObject(), sel::agent);   // brings the agent into being, once
//
// The first `agent` makes the agent and starts it: it registers its request port (an eventfd
// that clients signal) as a source of the main thread's run loop in the default mode, so the
// agent is served whenever the main thread runs its loop, and it logs that it started. Later
// calls hand back the same agent. `agent` may be called from any thread; the agent lives as
// long as the process and its requests are served on the main thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "runtime/KRObject.h"
#include "runtime/Message.h"
#include "runtime/Strong.h"
#include "system/RunLoopFileSource.h"

class KR_EXPORT HLAgent : public KRObject {
  KR_OBJECT(HLAgent);

 public:
  // The descriptor of the request port: writing an 8-byte count to it hands the agent requests.
  int requestPort() const { return requestPort_; }
  // How many requests the agent has served so far.
  uint64_t requestsServed() const { return served_.load(std::memory_order_acquire); }

 private:
  friend struct HLAgentStarter;
  HLAgent() = default;
  int requestPort_ = -1;
  std::atomic<uint64_t> served_{0};
  kr::Strong<ZBRunLoopFileSource> source_;
};

// Class method of HLAgent: the agent, started on first use; autoreleased.
KR_MESSAGE(agent, "agent", HLAgent*());
