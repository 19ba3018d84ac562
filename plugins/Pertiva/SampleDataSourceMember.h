// The one design of the Pertiva relevance bundles (PertivaPodcasts, PertivaMusic). Each bundle
// holds a bundle configuration, a KVBundleConfiguration that answers the bundle's sample
// data-source class for KVSampleDataSourceKey and null for every other key, and that sample
// data source, a KVElementDataSource whose class methods answer the bundle identifier of the app
// it serves and, where the member says so, its minimum supported system version.
//
// A member gives its own names and values in a struct, and its two class definitions use the
// methods below with it:
//
//   struct PodcastsMember {
//     static KRClass* sampleDataSourceClass() { return KVPodcastsSampleDataSource::classObject(); }
//     static KRString* bundleIdentifier() { return KR_STR("com.quorvane.podcasts"); }
//     static constexpr KVSystemVersion kMinimumSupportedSystemVersion{5, 0, 0};  // only if overridden
//   };
//
// This file is compiled into each bundle on its own: no bundle links against another. Nothing
// here keeps state, so any thread may ask.
#pragma once

#include "base/KRString.h"
#include "relevance/KVBundleConfiguration.h"
#include "relevance/KVElementDataSource.h"
#include "relevance/KVSystemVersion.h"
#include "runtime/KRClass.h"
#include "runtime/Send.h"

namespace pertiva {

// dataSourceClassForKey:. The key constant is read at each call; a null key answers false to
// isEqualToString:, as every message to null does, and so gets null.
template <class Member>
KRClass* dataSourceClassForKey(KVBundleConfiguration*, KRString* key) {
  if (kr::send(key, sel::isEqualToString_, KVSampleDataSourceKey)) return Member::sampleDataSourceClass();
  return nullptr;
}

// The class method bundleIdentifier: the member's constant string, the same object every time.
template <class Member>
KRString* bundleIdentifier(KRClass*) {
  return Member::bundleIdentifier();
}

// The class method minimumSupportedSystemVersion, for a member that overrides it.
template <class Member>
KVSystemVersion minimumSupportedSystemVersion(KRClass*) {
  return Member::kMinimumSupportedSystemVersion;
}

}  // namespace pertiva
