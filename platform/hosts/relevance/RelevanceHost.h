// The relevance service's side of its data-source bundles. A bundle's principal class is its
// configuration (a KVBundleConfiguration); the service makes one, asks it which data-source
// class it offers under each key it knows, and asks each class it gets, through class methods,
// for the bundle identifier of its app and its minimum supported system version.
//
//   kr::hosts::PluginHost plugins(kr::relevance::configurationRequirement());
//   plugins.loadBundles(kr::hosts::pluginsFolder(staging, kr::relevance::kHostName));
//   for (const auto& plugin : plugins.loadedPlugins())
//     if (auto lines = kr::relevance::askConfiguration(plugin.principalClass)) ...
//
// The lines are raw text: whoever prints them escapes them. Any thread, one at a time.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "hosts/plugins/PluginHost.h"
#include "runtime/KRClass.h"
#include "support/Result.h"

namespace kr::relevance {

// The service's plug-ins folder: plugins/relevance.
inline constexpr std::string_view kHostName = "relevance";

KR_EXPORT kr::hosts::ClassRequirement configurationRequirement();

// Makes a configuration of `configurationClass` and asks it for the data-source class under
// KVSampleDataSourceKey, then under a few keys that no bundle serves (the key in other letter
// case, another key, the empty key and no key at all), telling what each answer was. Fails when
// the class makes no configuration.
KR_EXPORT kr::Result<std::vector<std::string>> askConfiguration(KRClass* configurationClass);

}  // namespace kr::relevance
