// The podcasts app's relevance bundle: its configuration and its sample data source, which
// serves "com.quorvane.podcasts" from system version 5.0.0 on. See
// plugins/Pertiva/SampleDataSourceMember.h for the design that both Pertiva bundles share.
#pragma once

#include "relevance/KVBundleConfiguration.h"
#include "relevance/KVElementDataSource.h"

class KVPodcastsBundleConfiguration : public KVBundleConfiguration {
  KR_OBJECT(KVPodcastsBundleConfiguration);

 protected:
  KVPodcastsBundleConfiguration() = default;
};

class KVPodcastsSampleDataSource : public KVElementDataSource {
  KR_OBJECT(KVPodcastsSampleDataSource);

 protected:
  KVPodcastsSampleDataSource() = default;
};
