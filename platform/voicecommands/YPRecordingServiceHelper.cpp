#include "voicecommands/YPRecordingServiceHelper.h"

#include "base/KRURL.h"
#include "runtime/ClassDefinition.h"

// Out of line, so that the class's C++ vtable lives in this library only.
YPRecordingServiceHelper::~YPRecordingServiceHelper() = default;

bool YPRecordingServiceHelper::openSensitiveURL(KRURL* url) {
  requestedURLs_.push_back(url ? url->text() : "(null)");
  return !refusesToOpen_;
}

KR_CLASS(YPRecordingServiceHelper, KRObject, kr::conformsTo(KR_PROTOCOL_GETTER(YPServiceHelper)),
         kr::instanceMethod<&YPRecordingServiceHelper::openSensitiveURL>(sel::openSensitiveURL_))
