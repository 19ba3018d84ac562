// GVWeeklyReportViewController: shows a week's usage report, made from the report data that a
// notification carries.
//
// initWithData: takes any object, null included, and keeps it as it is. The report lays out one
// row for each entry of the data (a dictionary's entries or an array's items) under a header,
// so it prefers a size that follows its data: 320 points wide, 160 + 44 per row high; for data
// that is neither a dictionary nor an array, just the header (160); for null, the one line that
// says there is no report (96). The size is set when the report is made and changes only when
// someone sets another. Belongs to the main thread, as every view controller.
#pragma once

#include "runtime/KRObject.h"
#include "runtime/Message.h"
#include "runtime/Strong.h"
#include "base/Geometry.h"
#include "toolkit/VTViewController.h"

KR_MESSAGE(initWithData_, "initWithData:", KRObject*(KRObject*));
KR_MESSAGE(reportData, "reportData", KRObject*());

class KR_EXPORT GVWeeklyReportViewController : public VTViewController {
  KR_OBJECT(GVWeeklyReportViewController);

 public:
  KRObject* initWithData(KRObject* data);
  // The data that the report was made from (borrowed: the report holds it), or null.
  KRObject* reportData() const { return data_; }

  static KRSize preferredSizeForData(const KRObject* data);

 protected:
  GVWeeklyReportViewController() = default;

 private:
  kr::Strong<KRObject> data_;
};
