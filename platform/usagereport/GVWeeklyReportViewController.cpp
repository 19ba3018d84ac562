#include "usagereport/GVWeeklyReportViewController.h"

#include "base/KRArray.h"
#include "base/KRDictionary.h"
#include "runtime/ClassDefinition.h"
#include "runtime/RootMessages.h"

namespace {

constexpr double kWidth = 320;
constexpr double kHeaderHeight = 160;
constexpr double kRowHeight = 44;
constexpr double kNoReportHeight = 96;

}  // namespace

KRSize GVWeeklyReportViewController::preferredSizeForData(const KRObject* data) {
  if (!data) return {kWidth, kNoReportHeight};
  uint64_t rows = 0;
  if (kr::isKindOf(data, KRDictionary::classObject()))
    rows = static_cast<const KRDictionary*>(data)->count();
  else if (kr::isKindOf(data, KRArray::classObject()))
    rows = static_cast<const KRArray*>(data)->count();
  return {kWidth, kHeaderHeight + kRowHeight * static_cast<double>(rows)};
}

KRObject* GVWeeklyReportViewController::initWithData(KRObject* data) {
  KRObject* self = kr::sendSuper(this, sel::init);
  if (!self) return nullptr;
  data_ = data;
  kr::send(this, sel::setPreferredContentSize_, preferredSizeForData(data));
  return self;
}

KR_CLASS(GVWeeklyReportViewController, VTViewController,
         kr::instanceMethod<&GVWeeklyReportViewController::initWithData>(sel::initWithData_),
         kr::instanceMethod<&GVWeeklyReportViewController::reportData>(sel::reportData))
