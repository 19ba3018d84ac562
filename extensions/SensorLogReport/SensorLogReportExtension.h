// SensorLogReportExtension: provides the attachments of diagnostic reports. It offers no fixed
// attachments; asked for the attachments of a request, it attaches the first log that the
// biometric-sensor manager lists, and nothing when the manager lists none.
//
// The extension runtime makes and owns the one instance and calls it on the main thread. The
// class keeps no state: the manager is asked afresh on every request.
#pragma once

#include "base/KRArray.h"
#include "diagnostics/GXExtensionProvider.h"
#include "runtime/KRObject.h"

class SensorLogReportExtension : public GXExtensionProvider {
  KR_OBJECT(SensorLogReportExtension);

 public:
  KRArray* attachmentList();
  KRArray* attachmentsForParameters(KRObject* parameters);

 protected:
  SensorLogReportExtension() = default;
};
