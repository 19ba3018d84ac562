#include "SensorLogReportExtension.h"

#include "biometrics/Somavex.h"
#include "diagnostics/GXAttachmentItem.h"
#include "runtime/ClassDefinition.h"
#include "runtime/Send.h"

KRArray* SensorLogReportExtension::attachmentList() { return kr::emptyArray(); }

KRArray* SensorLogReportExtension::attachmentsForParameters(KRObject*) {
  KRArray* result = kr::emptyArray();
  kr::Strong<KRArray> logs;
  {
    Somavex* manager = kr::send(Somavex::classObject(), sel::manager);
    logs = kr::send(manager, sel::getLogs_withDetails_, int32_t{1}, nullptr);
  }
  // A list that holds no log is answered as a missing one: with no attachment.
  if (logs && kr::send(logs, sel::count) > 0) {
    KRObject* firstLog = kr::send(logs, sel::firstObject);
    GXAttachmentItem* item =
        kr::send(GXAttachmentItem::classObject(), sel::attachmentWithPath_, static_cast<KRString*>(firstLog));
    KRObject* items[] = {item};
    result = kr::send(KRArray::classObject(), sel::arrayWithObjects_count_, items, uint64_t{1});
  }
  return result;  // the shared empty array, or a new array handed back autoreleased
}

KR_EXPORTED_CLASS(SensorLogReportExtension, GXExtensionProvider,
                  kr::instanceMethod<&SensorLogReportExtension::attachmentList>(sel::attachmentList),
                  kr::instanceMethod<&SensorLogReportExtension::attachmentsForParameters>(sel::attachmentsForParameters_))
