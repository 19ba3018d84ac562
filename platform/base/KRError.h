// KRError: an immutable report of a failure — a domain that names the subsystem, a code within
// that domain, and a dictionary of further details.
//
// Services hand errors to their callers' completion and reply closures; the details may carry a
// text for people under KRLocalizedDescriptionKey and the error that caused this one under
// KRUnderlyingErrorKey. Errors are immutable and may be shared between threads freely.
#pragma once

#include <cstdint>

#include "base/KRDictionary.h"
#include "base/KRString.h"
#include "runtime/KRObject.h"
#include "runtime/Message.h"
#include "runtime/Strong.h"

class KR_EXPORT KRError : public KRObject {
  KR_OBJECT(KRError);

 public:
  // Null without a domain (reported on standard error); null details read as empty ones.
  static kr::Strong<KRError> make(KRString* domain, int64_t code, KRDictionary* userInfo = nullptr);

  KRString* domain() const { return domain_; }
  int64_t code() const { return code_; }
  // Never null.
  KRDictionary* userInfo() const { return userInfo_; }
  // The text under KRLocalizedDescriptionKey, else one made from the domain and the code.
  kr::Strong<KRString> localizedDescription() const;

 protected:
  KRError() = default;

 private:
  kr::Strong<KRString> domain_;
  int64_t code_ = 0;
  kr::Strong<KRDictionary> userInfo_;
};

KR_MESSAGE(errorWithDomain_code_userInfo_, "errorWithDomain:code:userInfo:",
           KRError*(KRString*, int64_t, KRDictionary*));
KR_MESSAGE(domain, "domain", KRString*());
KR_MESSAGE(code, "code", int64_t());
KR_MESSAGE(userInfo, "userInfo", KRDictionary*());
KR_MESSAGE(localizedDescription, "localizedDescription", KRString*());

// Keys of an error's details: a KRString for people, and the KRError that caused this one.
KR_EXPORT extern KRString* const KRLocalizedDescriptionKey;
KR_EXPORT extern KRString* const KRUnderlyingErrorKey;
