/*
 * Sorts the bundles of a folder into those taken and those refused, in two lists that grow with
 * each call of loadBundles. Each path goes through loadBundle, where the checks on kind and host
 * entries come before findPrincipalClass, and the class requirement and the `loaded` check come
 * after it. The first check that fails ends that bundle's turn; loadBundles records the reason and
 * goes on to the next. makePrincipalObject stands apart: the host calls it later with a class from
 * the taken list.
 */
#include "hosts/plugins/PluginHost.h"

#include <cerrno>

#include <nlohmann/json.hpp>

#include "base/FolderListing.h"
#include "base/KRString.h"
#include "runtime/Autorelease.h"
#include "runtime/Introspection.h"
#include "runtime/RootMessages.h"

namespace kr::hosts {

namespace {
// A bundle folder's name ends so; the name must hold more than that.
constexpr std::string_view kBundleSuffix = ".bundle";

std::string inQuotes(std::string_view text) { return "\"" + std::string(text) + "\""; }
}  // namespace

kr::Result<void> checkRequirement(KRClass* cls, const ClassRequirement& requirement) {
  // The base class is tested first, so a class that fails both tests is refused with the base
  // class as the reason. With both members null, every class passes.
  if (requirement.baseClass && !cls->isSubclassOfClass(requirement.baseClass))
    return kr::Failure{"", "the class " + inQuotes(cls->name()) + " is not a " + requirement.baseClass->name()};
  if (requirement.protocol && !kr::classConformsTo(cls, requirement.protocol))
    return kr::Failure{"", "the class " + inQuotes(cls->name()) + " does not adopt " + requirement.protocol->name()};
  return {};
}

std::filesystem::path pluginsFolder(const std::filesystem::path& stagingRoot, std::string_view host) {
  return stagingRoot / "plugins" / host;
}

PluginHost::PluginHost(ClassRequirement principalRequirement, Checks checks)
    : requirement_(principalRequirement), checks_(std::move(checks)) {}

void PluginHost::loadBundles(const std::filesystem::path& folder) {
  const std::string& listed = folder.native();
  kr::Result<std::vector<std::string>> names = kr::listFolder(listed);
  if (!names) {
    // A missing folder leaves both lists as they were. Another listing error is recorded under the
    // folder's own path, so the refused list can hold an entry that is not a bundle.
    if (names.error().systemError != ENOENT)
      refused_.push_back({listed, listed + ": cannot list the plug-ins folder: " + names.error().reason});
    return;
  }
  // The paths read as the folder joined with each name, as the folder was given.
  std::string prefix = listed.empty() || listed.back() == '/' ? listed : listed + "/";
  std::vector<std::string> bundles;
  for (const std::string& name : *names)
    if (name.size() > kBundleSuffix.size() && name.ends_with(kBundleSuffix)) bundles.push_back(prefix + name);
  for (const auto& path : bundles) {
    kr::Result<void> taken = loadBundle(path);
    if (!taken) refused_.push_back({path, taken.error().message()});
  }
}

kr::Result<void> PluginHost::loadBundle(const std::string& path) {
  kr::Result<kr::Strong<KRBundle>> opened = KRBundle::open(path);
  if (!opened) return opened.error();
  KRBundle* bundle = opened->get();
  // Keeps only the reason of a check's failure and names the bundle's path in its place, so the
  // checks need not know the path.
  auto refuse = [&](const kr::Failure& failure) { return kr::Failure{path, failure.reason}; };
  if (bundle->kind() != "plugin")
    return refuse({"", "is of kind " + inQuotes(bundle->kind()) + ", not a plug-in"});
  if (checks_.schema) {
    if (kr::Result<void> valid = kr::validateHostEntries(bundle->hostEntries(), *checks_.schema); !valid)
      return refuse(valid.error());
  }
  if (checks_.entries) {
    if (kr::Result<void> valid = checks_.entries(bundle->hostEntries()); !valid) return refuse(valid.error());
  }

  // Opened before the principal class is looked up, so that what is autoreleased from here on is
  // let go on every return below, refusals included.
  kr::AutoreleaseScope scope;
  kr::Result<KRClass*> principal = bundle->findPrincipalClass();
  if (!principal) return principal.error();  // names the bundle already
  if (kr::Result<void> meets = checkRequirement(*principal, requirement_); !meets)
    return refuse({"", "its principal class does not serve this host: " + meets.error().reason});
  // Runs before the bundle joins loaded_, so a bundle refused here is not among the loaded
  // plug-ins.
  if (checks_.loaded) {
    if (kr::Result<void> valid = checks_.loaded(bundle, *principal); !valid) return refuse(valid.error());
  }
  loaded_.push_back({*opened, *principal});
  return {};
}

kr::Result<kr::Strong<KRObject>> makePrincipalObject(KRClass* principalClass) {
  if (!principalClass) return kr::Failure{"", "there is no principal class"};
  // init may answer another object than alloc did, or null, so the result is taken from init's
  // answer.
  kr::Strong<KRObject> allocated = kr::send(principalClass, sel::alloc);
  kr::Strong<KRObject> made(kr::send(allocated, sel::init));
  if (!made) return kr::Failure{"", std::string("the principal class ") + principalClass->name() + " answered init with null"};
  return made;
}

}  // namespace kr::hosts
