// YPRecordingServiceHelper: a service helper that writes down what it is asked to do instead
// of doing it, for hosts that run without a device screen and for tests.
//
// Every URL passed to openSensitiveURL: is recorded as its text, in order, whether or not the
// helper agrees to open it; only the text is kept, never the URL object. It answers true
// unless told to refuse. Not synchronised: one thread at a time.
#pragma once

#include <string>
#include <vector>

#include "runtime/KRObject.h"
#include "voicecommands/YPServiceHelper.h"

class KR_EXPORT YPRecordingServiceHelper : public KRObject {
  KR_OBJECT(YPRecordingServiceHelper);

 public:
  bool openSensitiveURL(KRURL* url);

  // The texts of the URLs asked for, oldest first; "(null)" stands for a null URL.
  const std::vector<std::string>& requestedURLs() const { return requestedURLs_; }
  void setRefusesToOpen(bool refuses) { refusesToOpen_ = refuses; }
  bool refusesToOpen() const { return refusesToOpen_; }

 protected:
  YPRecordingServiceHelper() = default;

 private:
  std::vector<std::string> requestedURLs_;
  bool refusesToOpen_ = false;
};
