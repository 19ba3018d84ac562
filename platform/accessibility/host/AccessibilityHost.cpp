// kr-accessibility-host: plays a process that holds target modules, loads accessibility bundles
// into it and prints what the accessibility runtime did with each.
//
//   kr-accessibility-host --module <library file>... [--staging <tree>] [<bundle folder>...]
//
// The modules are loaded first; with no bundle folder given, every bundle of
// <staging>/accessibility is loaded. Exits 1 when a module or a bundle could not be loaded.
#include <dlfcn.h>

#include <cstdio>
#include <optional>
#include <filesystem>
#include <string>
#include <vector>

#include "accessibility/AccessibilityLoader.h"
#include "accessibility/QYValidationManager.h"
#include "base/CommandLine.h"
#include "base/PrintableText.h"
#include "base/ProgramTree.h"
#include "runtime/Autorelease.h"

namespace {

constexpr const char* kHelp =
    "usage: kr-accessibility-host [--module <library file>]... [--staging <tree>] [<bundle folder>...]\n"
    "Plays a process that holds target modules, loads accessibility bundles into it and prints what\n"
    "the accessibility runtime did with each.\n"
    "  --module <library file>  a target module to load first (may be given more than once)\n"
    "  --staging <tree>         the tree whose accessibility/ bundles are loaded when no bundle folder\n"
    "                           is given; by default the staging tree of this build, or the prefix\n"
    "                           this program was installed into\n"
    "  --help                   this text\n"
    "Exits 1 when a module or a bundle could not be loaded, 2 for a bad argument.\n";

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path staging = kr::programTree(argv[0]);
  std::vector<std::string> modules, bundles;
  const kr::CommandLineOption options[] = {
      {"--module", "<library file>",
       [&](std::string_view value) {
         modules.emplace_back(value);
         return kr::OptionAccepted;
       }},
      {"--staging", "<tree>", kr::takeExistingFolder("--staging", staging)},
  };
  if (std::optional<int> exitStatus = kr::readCommandLine(argc, argv, options, kHelp, &bundles)) return *exitStatus;

  kr::AutoreleaseScope scope;
  int failures = 0;
  for (const std::string& module : modules) {
    if (dlopen(module.c_str(), RTLD_NOW | RTLD_GLOBAL)) {
      std::printf("module %s loaded\n", kr::printable(module).c_str());
    } else {
      const char* why = dlerror();
      std::printf("module %s not loaded: %s\n", kr::printable(module).c_str(),
                  kr::printable(why ? why : "the loader gave no reason").c_str());
      ++failures;
    }
  }

  std::vector<kr::accessibility::BundleLoadResult> results;
  if (bundles.empty()) {
    results = kr::accessibility::loadAccessibilityBundles((staging / "accessibility").string());
  } else {
    for (const std::string& bundle : bundles) results.push_back(kr::accessibility::loadAccessibilityBundle(bundle));
  }
  for (const auto& result : results) {
    if (result.loaded) {
      std::printf("bundle %s loaded, glue %s initialised\n", kr::printable(result.bundlePath).c_str(),
                  kr::printable(result.glueClassName).c_str());
    } else {
      std::printf("bundle not loaded: %s\n", kr::printable(result.loaded.error().message()).c_str());
      ++failures;
    }
  }
  QYValidationManager* manager = QYValidationManager::sharedInstance(QYValidationManager::classObject());
  for (const std::string& line : manager->reports()) std::printf("validation manager: %s\n", kr::printable(line).c_str());
  return failures ? 1 : 0;
}
