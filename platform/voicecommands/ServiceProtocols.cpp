#include "runtime/ClassDefinition.h"
#include "runtime/RootMessages.h"
#include "voicecommands/YPServiceCommand.h"
#include "voicecommands/YPServiceHelper.h"

KR_PROTOCOL(YPServiceCommand, kr::baseProtocol(KR_PROTOCOL_GETTER(KRObject)),
            kr::optionalInstanceMethod(sel::performWithCompletion_),
            kr::optionalInstanceMethod(sel::performWithCompletion_serviceHelper_),
            kr::optionalInstanceMethod(sel::initWithDictionary_))

KR_PROTOCOL(YPServiceHelper, kr::baseProtocol(KR_PROTOCOL_GETTER(KRObject)),
            kr::requiredInstanceMethod(sel::openSensitiveURL_))
