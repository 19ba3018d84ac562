// What the relay tests share: BLXCardService from the SuggestionRelay bundle of the staging tree
// (as the card host loads it), and an inner card service whose answers the test chooses and
// whose calls it records, made by replacing KOWCardService's methods for the test's duration.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "SuggestionRelay/BLXCardService.h"
#include "base/KRBundle.h"
#include "cards/KOWCardService.h"
#include "runtime/Autorelease.h"
#include "runtime/Introspection.h"
#include "runtime/MethodReplacement.h"
#include "runtime/RootMessages.h"

namespace relay_test {

inline KRClass* relayClass() {
  static KRClass* const cls = [] {
    kr::Result<kr::Strong<KRBundle>> bundle = KRBundle::open(KR_SUGGESTION_RELAY_BUNDLE);
    if (!bundle) return static_cast<KRClass*>(nullptr);
    kr::AutoreleaseScope scope;
    return (*bundle)->findPrincipalClass().value_or(nullptr);
  }();
  return cls;
}

inline kr::Strong<KRObject> makeRelay() {
  kr::Strong<KRObject> allocated = kr::send(relayClass(), sel::alloc);
  return kr::Strong<KRObject>(kr::send(allocated, sel::init));
}

// The relay's __internalService, read as the object model reads instance variables.
inline KRObject* heldInnerService(KRObject* relay) {
  auto variable = kr::findInstanceVariable(relay->isa(), "__internalService");
  return variable && variable->read ? variable->read(relay) : nullptr;
}

// One forwarded call as the inner service saw it.
struct ForwardedCall {
  std::string method;
  KRObject* receiver;
  KRObject* request;
  KRObject* reply;
};

struct InnerRecord {
  std::mutex lock;
  std::vector<ForwardedCall> calls;
  std::atomic<int> creations{0};
  std::atomic<int> nullCreationsLeft{0};  // creations that yield null before one succeeds
  bool canSatisfy = false;
  uint64_t priority = 0;

  void note(ForwardedCall call) {
    std::lock_guard guard(lock);
    calls.push_back(call);
  }
};

inline InnerRecord* gRecord = nullptr;

// Replaces KOWCardService's init and card methods while it lives; the inner service never
// replies.
class RecordingInnerService {
 public:
  RecordingInnerService() { gRecord = &record; }
  ~RecordingInnerService() { gRecord = nullptr; }
  InnerRecord record;

 private:
  static KRClass* service() { return KOWCardService::classObject(); }
  kr::ScopedMethodReplacement<KRObject*()> init_{service(), sel::init, [](KRObject* self) -> KRObject* {
                                                   gRecord->creations.fetch_add(1);
                                                   if (gRecord->nullCreationsLeft.load() > 0 &&
                                                       gRecord->nullCreationsLeft.fetch_sub(1) > 0)
                                                     return nullptr;
                                                   return self;
                                                 }};
  kr::ScopedMethodReplacement<bool(KRObject*)> canSatisfy_{
      service(), sel::canSatisfyCardRequest_, [](KRObject* self, KRObject* request) {
        gRecord->note({"canSatisfyCardRequest:", self, request, nullptr});
        return gRecord->canSatisfy;
      }};
  kr::ScopedMethodReplacement<uint64_t(KRObject*)> priority_{
      service(), sel::servicePriorityForRequest_, [](KRObject* self, KRObject* request) {
        gRecord->note({"servicePriorityForRequest:", self, request, nullptr});
        return gRecord->priority;
      }};
  kr::ScopedMethodReplacement<void(KRObject*, kr::CardReply*)> requestCard_{
      service(), sel::requestCard_reply_, [](KRObject* self, KRObject* request, kr::CardReply* reply) {
        gRecord->note({"requestCard:reply:", self, request, reply});
      }};
};

}  // namespace relay_test
