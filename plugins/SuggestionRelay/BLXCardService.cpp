#include "BLXCardService.h"

#include "runtime/ClassDefinition.h"
#include "runtime/RootMessages.h"

struct BLXCardServiceMembers {
  static constexpr auto internalService = &BLXCardService::internalService_;
};

bool BLXCardService::supportsSecureCoding(KRClass*) { return true; }

KOWCardService* BLXCardService::internalCardService() {
  if (KOWCardService* service = publishedService_.load(std::memory_order_acquire)) [[likely]]
    return service;
  kr::MutexLock lock(creationLock_);
  if (!internalService_) {
    kr::Strong<KRObject> allocated = kr::send(KOWCardService::classObject(), sel::alloc);
    internalService_ = static_cast<KOWCardService*>(kr::send(allocated, sel::init));
    if (internalService_) publishedService_.store(internalService_.get(), std::memory_order_release);
  }
  return internalService_.get();
}

bool BLXCardService::canSatisfyCardRequest(KRObject* request) {
  KOWCardService* service = kr::send(this, sel::_internalCardService);
  return kr::send(service, sel::canSatisfyCardRequest_, request);
}

uint64_t BLXCardService::servicePriorityForRequest(KRObject* request) {
  KOWCardService* service = kr::send(this, sel::_internalCardService);
  return kr::send(service, sel::servicePriorityForRequest_, request);
}

void BLXCardService::requestCard(KRObject* request, kr::CardReply* reply) {
  KOWCardService* service = kr::send(this, sel::_internalCardService);
  kr::send(service, sel::requestCard_reply_, request, reply);
}

KRObject* BLXCardService::initWithCoder(KRObject*) { return kr::send(this, sel::init); }

void BLXCardService::encodeWithCoder(KRObject*) {}

KR_EXPORTED_CLASS(BLXCardService, KRObject, kr::conformsTo(KR_PROTOCOL_GETTER(VLQCardServing)),
                  kr::classMethod<&BLXCardService::supportsSecureCoding>(sel::supportsSecureCoding),
                  kr::instanceMethod<&BLXCardService::internalCardService>(sel::_internalCardService),
                  kr::instanceMethod<&BLXCardService::canSatisfyCardRequest>(sel::canSatisfyCardRequest_),
                  kr::instanceMethod<&BLXCardService::servicePriorityForRequest>(sel::servicePriorityForRequest_),
                  kr::instanceMethod<&BLXCardService::requestCard>(sel::requestCard_reply_),
                  kr::instanceMethod<&BLXCardService::initWithCoder>(sel::initWithCoder_),
                  kr::instanceMethod<&BLXCardService::encodeWithCoder>(sel::encodeWithCoder_),
                  kr::instanceVariable<BLXCardServiceMembers::internalService>("__internalService"))
