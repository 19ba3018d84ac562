#include "hosts/plugins/PluginHost.h"

#include <algorithm>
#include <system_error>

#include <nlohmann/json.hpp>

#include "base/KRString.h"
#include "runtime/Autorelease.h"
#include "runtime/Introspection.h"
#include "runtime/RootMessages.h"

namespace kr::hosts {

namespace {
std::string inQuotes(std::string_view text) { return "\"" + std::string(text) + "\""; }
}  // namespace

std::string unmetRequirement(KRClass* cls, const ClassRequirement& requirement) {
  if (requirement.baseClass && !cls->isSubclassOfClass(requirement.baseClass))
    return "the class " + inQuotes(cls->name()) + " is not a " + requirement.baseClass->name();
  if (requirement.protocol && !kr::classConformsTo(cls, requirement.protocol))
    return "the class " + inQuotes(cls->name()) + " does not adopt " + requirement.protocol->name();
  return {};
}

std::filesystem::path pluginsFolder(const std::filesystem::path& stagingRoot, std::string_view host) {
  return stagingRoot / "plugins" / host;
}

PluginHost::PluginHost(ClassRequirement principalRequirement, Checks checks)
    : requirement_(principalRequirement), checks_(std::move(checks)) {}

void PluginHost::loadBundles(const std::filesystem::path& folder) {
  std::error_code error;
  std::vector<std::filesystem::path> bundles;
  for (const auto& item : std::filesystem::directory_iterator(folder, error))
    if (item.path().extension() == ".bundle") bundles.push_back(item.path());
  if (error && error != std::errc::no_such_file_or_directory)
    refused_.push_back({folder.string(), folder.string() + ": cannot list the plug-ins folder: " + error.message()});
  std::sort(bundles.begin(), bundles.end());
  for (const auto& path : bundles) {
    std::string why = loadBundle(path);
    if (!why.empty()) refused_.push_back({path.string(), why});
  }
}

std::string PluginHost::loadBundle(const std::filesystem::path& path) {
  std::string why;
  kr::Strong<KRBundle> bundle = KRBundle::open(path.string(), &why);
  if (!bundle) return why;
  std::string subject = path.string() + ": ";
  if (bundle->kind() != "plugin") return subject + "is of kind " + inQuotes(bundle->kind()) + ", not a plug-in";
  if (checks_.entries) {
    why = checks_.entries(bundle->hostEntries());
    if (!why.empty()) return subject + why;
  }

  kr::AutoreleaseScope scope;
  if (!kr::send(bundle, sel::load)) return bundle->loadError();
  KRClass* principal = kr::send(bundle, sel::principalClass);
  if (!principal)
    return subject + "its code does not define its principal class " +
           inQuotes(bundle->propertyList().value("principalClass", ""));
  why = unmetRequirement(principal, requirement_);
  if (!why.empty()) return subject + "its principal class does not serve this host: " + why;
  if (checks_.loaded) {
    why = checks_.loaded(bundle, principal);
    if (!why.empty()) return subject + why;
  }
  loaded_.push_back({bundle, principal});
  return {};
}

PrincipalObject makePrincipalObject(KRClass* principalClass) {
  PrincipalObject made;
  if (!principalClass) {
    made.error = "there is no principal class";
    return made;
  }
  kr::Strong<KRObject> allocated = kr::send(principalClass, sel::alloc);
  made.object = kr::send(allocated, sel::init);
  if (!made.object) made.error = std::string("the principal class ") + principalClass->name() + " answered init with null";
  return made;
}

}  // namespace kr::hosts
