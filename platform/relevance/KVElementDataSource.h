// KVElementDataSource: the base of a relevance data source, a class that serves the relevance
// service the elements of one app. The service asks the class itself, through class methods,
// which app it serves (bundleIdentifier) and from which system version on
// (minimumSupportedSystemVersion); it needs no instance for that.
//
// The base serves no app (bundleIdentifier answers null) and is supported from version 1.0.0,
// the first system version. Its answers are fixed, so any thread may ask.
#pragma once

#include "base/KRBundle.h"
#include "base/KRString.h"
#include "relevance/KVSystemVersion.h"
#include "runtime/KRClass.h"
#include "runtime/KRObject.h"
#include "runtime/Message.h"

// bundleIdentifier, a class method here, is declared with KRBundle's (base/KRBundle.h).
KR_MESSAGE(minimumSupportedSystemVersion, "minimumSupportedSystemVersion", KVSystemVersion());

inline constexpr KVSystemVersion kKVElementDataSourceBaseSystemVersion{1, 0, 0};

class KR_EXPORT KVElementDataSource : public KRObject {
  KR_OBJECT(KVElementDataSource);

 public:
  static KRString* bundleIdentifier(KRClass*) { return nullptr; }
  static KVSystemVersion minimumSupportedSystemVersion(KRClass*) { return kKVElementDataSourceBaseSystemVersion; }

 protected:
  KVElementDataSource() = default;
};
