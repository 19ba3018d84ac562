#include "PertivaPodcasts.h"

#include "SampleDataSourceMember.h"
#include "runtime/ClassDefinition.h"

namespace {

struct PodcastsMember {
  static KRClass* sampleDataSourceClass() { return KVPodcastsSampleDataSource::classObject(); }
  static KRString* bundleIdentifier() { return KR_STR("com.quorvane.podcasts"); }
  static constexpr KVSystemVersion kMinimumSupportedSystemVersion{5, 0, 0};
};

}  // namespace

KR_EXPORTED_CLASS(KVPodcastsBundleConfiguration, KVBundleConfiguration,
                  kr::instanceMethod<&pertiva::dataSourceClassForKey<PodcastsMember>>(sel::dataSourceClassForKey_))
KR_EXPORTED_CLASS(KVPodcastsSampleDataSource, KVElementDataSource,
                  kr::classMethod<&pertiva::bundleIdentifier<PodcastsMember>>(sel::bundleIdentifier),
                  kr::classMethod<&pertiva::minimumSupportedSystemVersion<PodcastsMember>>(
                      sel::minimumSupportedSystemVersion))
