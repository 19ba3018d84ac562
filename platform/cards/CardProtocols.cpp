#include "cards/VLQCardServing.h"
#include "runtime/RootMessages.h"

KR_PROTOCOL(VLQServing, kr::baseProtocol(KR_PROTOCOL_GETTER(KRObject)))
KR_PROTOCOL(VLQCardServing, kr::baseProtocol(KR_PROTOCOL_GETTER(VLQServing)),
            kr::requiredInstanceMethod(sel::canSatisfyCardRequest_),
            kr::requiredInstanceMethod(sel::servicePriorityForRequest_),
            kr::requiredInstanceMethod(sel::requestCard_reply_))
KR_PROTOCOL(VLQCardRequesting, kr::baseProtocol(KR_PROTOCOL_GETTER(KRObject)), kr::requiredInstanceMethod(sel::query))
KR_PROTOCOL(DQCard, kr::baseProtocol(KR_PROTOCOL_GETTER(KRObject)), kr::requiredInstanceMethod(sel::cardTitle),
            kr::requiredInstanceMethod(sel::cardText))
