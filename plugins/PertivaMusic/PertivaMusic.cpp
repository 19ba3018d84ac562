#include "PertivaMusic.h"

#include "SampleDataSourceMember.h"
#include "runtime/ClassDefinition.h"

namespace {

// The music member keeps its base class's minimum supported system version.
struct MusicMember {
  static KRClass* sampleDataSourceClass() { return KVMusicSampleDataSource::classObject(); }
  static KRString* bundleIdentifier() { return KR_STR("com.quorvane.Music"); }
};

}  // namespace

KR_EXPORTED_CLASS(KVMusicBundleConfiguration, KVBundleConfiguration,
                  kr::instanceMethod<&pertiva::dataSourceClassForKey<MusicMember>>(sel::dataSourceClassForKey_))
KR_EXPORTED_CLASS(KVMusicSampleDataSource, KVElementDataSource,
                  kr::classMethod<&pertiva::bundleIdentifier<MusicMember>>(sel::bundleIdentifier))
