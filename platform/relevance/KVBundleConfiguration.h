// KVBundleConfiguration: what a relevance bundle tells the relevance service about itself. The
// service makes one instance of a bundle's configuration class (its principal class) and asks
// it, for each kind of data source it knows by key, which class serves it.
//
// The base class serves no key: dataSourceClassForKey: answers null. Instances keep no state
// and may be asked from any thread.
#pragma once

#include "base/KRString.h"
#include "runtime/KRClass.h"
#include "runtime/KRObject.h"
#include "runtime/Message.h"

KR_MESSAGE(dataSourceClassForKey_, "dataSourceClassForKey:", KRClass*(KRString* key));

class KR_EXPORT KVBundleConfiguration : public KRObject {
  KR_OBJECT(KVBundleConfiguration);

 public:
  KRClass* dataSourceClassForKey(KRString*) { return nullptr; }

 protected:
  KVBundleConfiguration() = default;
};

// The key under which a bundle offers its sample data source ("sample").
extern "C" {
KR_EXPORT extern KRString* const KVSampleDataSourceKey;
}
