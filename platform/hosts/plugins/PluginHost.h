// PluginHost: what every plug-in host does with its plug-ins folder. It opens each bundle in the
// folder through KRBundle, refuses the bad ones with a reason and goes on with the others, loads
// the code of the good ones and checks their principal class against what the host requires (a
// base class, a protocol, or both). The host gets the principal classes of the bundles it took
// and makes its principal objects from them.
//
//   kr::hosts::PluginHost plugins({.baseClass = nullptr, .protocol = KR_PROTOCOL_OBJECT(VLQCardServing)});
//   plugins.loadBundles(kr::hosts::pluginsFolder(staging, "card-services"));
//   for (const kr::hosts::LoadedPlugin& plugin : plugins.loadedPlugins()) {
//     kr::Result<kr::Strong<KRObject>> made = kr::hosts::makePrincipalObject(plugin.principalClass);
//     if (!made) { report(made.error().message()); continue; }
//     ...
//   }
//
// A host with entries of its own in the "host" object of the property list names their schema in
// Checks::schema (base/HostEntries.h) and may check more in Checks::entries, both before any of
// the bundle's code runs; it checks what it finds in the code in Checks::loaded. A host and what it loaded belong to the thread that drives it; bundles once
// loaded stay loaded for the life of the process (see KRBundle).
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "base/HostEntries.h"
#include "base/KRBundle.h"
#include "runtime/KRClass.h"
#include "runtime/KRProtocol.h"
#include "runtime/Strong.h"
#include "support/Result.h"

namespace kr::hosts {

// What a host requires of a class that a plug-in offers; a null member requires nothing.
struct ClassRequirement {
  KRClass* baseClass = nullptr;  // the class is this class or derives from it
  KRProtocol* protocol = nullptr;  // the class adopts this protocol (or one that refines it)
};

// Success when `cls` meets `requirement`, else a failure whose reason says why not: "the class
// \"X\" is not a Y" or "the class \"X\" does not adopt P".
KR_EXPORT kr::Result<void> checkRequirement(KRClass* cls, const ClassRequirement& requirement);

// A bundle that the host took, with its principal class.
struct LoadedPlugin {
  kr::Strong<KRBundle> bundle;
  KRClass* principalClass = nullptr;
};

// A bundle that the host did not take; `reason` reads "<path>: <why>".
struct RefusedBundle {
  std::string path;
  std::string reason;
};

// The folder in which the host `host` finds its plug-ins: <staging root>/plugins/<host>.
KR_EXPORT std::filesystem::path pluginsFolder(const std::filesystem::path& stagingRoot, std::string_view host);

// Each check answers success to go on, or a failure whose reason says why the bundle is
// refused (the host names the bundle).
struct PluginChecks {
  // The rules of the "host" object of the bundle's property list; null checks nothing.
  const HostEntrySchema* schema = nullptr;
  // The "host" object, once it meets the schema; runs before the code is loaded.
  std::function<kr::Result<void>(const nlohmann::json& hostEntries)> entries;
  // The loaded bundle and its principal class, which meets the requirement; runs last, so a
  // host may record what it takes here.
  std::function<kr::Result<void>(KRBundle* bundle, KRClass* principalClass)> loaded;
};

class KR_EXPORT PluginHost {
 public:
  using Checks = PluginChecks;

  explicit PluginHost(ClassRequirement principalRequirement, Checks checks = {});

  // Opens every "*.bundle" folder in `folder`, in name order. A missing folder is no error: it
  // holds no bundles. May be called for several folders.
  void loadBundles(const std::filesystem::path& folder);

  const std::vector<LoadedPlugin>& loadedPlugins() const { return loaded_; }
  const std::vector<RefusedBundle>& refusedBundles() const { return refused_; }

 private:
  // Success when the bundle was taken; a failure names the bundle.
  kr::Result<void> loadBundle(const std::string& path);

  ClassRequirement requirement_;
  Checks checks_;
  std::vector<LoadedPlugin> loaded_;
  std::vector<RefusedBundle> refused_;
};

// alloc, then init, sent to `principalClass`; a failure when there is no class or init
// answers null.
KR_EXPORT kr::Result<kr::Strong<KRObject>> makePrincipalObject(KRClass* principalClass);

}  // namespace kr::hosts
