// BLXCardService: a card service that answers every card call by handing it, unchanged, to the
// platform's suggestion card service (KOWCardService), which it makes on first use and keeps for
// its life. The reply closure of a card request goes to that service as it came; the relay never
// calls it.
//
// The host may call one relay from several threads, first calls included: exactly one inner
// service is made, kept and used per relay. Once it exists, finding it takes one acquire load
// and no lock. A creation that yields null keeps null, and the next call tries again.
//
// The relay can be archived and restored, but carries nothing through an archive: a restored
// relay has no inner service until its first card call.
#pragma once

#include <atomic>
#include <cstdint>

#include "base/KRCoding.h"
#include "cards/KOWCardService.h"
#include "cards/VLQCardServing.h"
#include "runtime/KRObject.h"
#include "runtime/Strong.h"
#include "support/ThreadSafety.h"

class BLXCardService : public KRObject {
  KR_OBJECT(BLXCardService);

 public:
  static bool supportsSecureCoding(KRClass* self);
  KOWCardService* internalCardService();

  bool canSatisfyCardRequest(KRObject* request);
  uint64_t servicePriorityForRequest(KRObject* request);
  void requestCard(KRObject* request, kr::CardReply* reply);

  KRObject* initWithCoder(KRObject* coder);
  void encodeWithCoder(KRObject* coder);

 protected:
  BLXCardService() = default;

 private:
  friend struct BLXCardServiceMembers;
  // Written only under creationLock_; read without the lock only through publishedService_,
  // which is set (release) once the service it points to is stored here.
  kr::Strong<KOWCardService> internalService_ KR_GUARDED_BY(creationLock_);
  std::atomic<KOWCardService*> publishedService_{nullptr};
  kr::Mutex creationLock_;
};

// The inner service, made when the relay holds none; the caller gets no ownership.
KR_MESSAGE(_internalCardService, "_internalCardService", KOWCardService*());
