#include "voicecommands/YPRecordingServiceHelper.h"

#include "base/KRURL.h"
#include "runtime/ClassDefinition.h"

bool YPRecordingServiceHelper::openSensitiveURL(KRURL* url) {
  requestedURLs_.push_back(url ? url->text() : "(null)");
  return !refusesToOpen_;
}

KR_CLASS(YPRecordingServiceHelper, KRObject, kr::conformsTo(KR_PROTOCOL_GETTER(YPServiceHelper)),
         kr::instanceMethod<&YPRecordingServiceHelper::openSensitiveURL>(sel::openSensitiveURL_))
