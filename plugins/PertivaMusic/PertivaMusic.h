// The music app's relevance bundle: its configuration and its sample data source, which
// serves "com.quorvane.Music", from whatever system version its base class names. See
// plugins/Pertiva/SampleDataSourceMember.h for the design that both Pertiva bundles share.
#pragma once

#include "relevance/KVBundleConfiguration.h"
#include "relevance/KVElementDataSource.h"

class KVMusicBundleConfiguration : public KVBundleConfiguration {
  KR_OBJECT(KVMusicBundleConfiguration);

 protected:
  KVMusicBundleConfiguration() = default;
};

class KVMusicSampleDataSource : public KVElementDataSource {
  KR_OBJECT(KVMusicSampleDataSource);

 protected:
  KVMusicSampleDataSource() = default;
};
