// kr-accessibility-host: plays a process that holds target modules, loads accessibility bundles
// into it and prints what the accessibility runtime did with each.
//
//   kr-accessibility-host --module <library file>... [--staging <tree>] [<bundle folder>...]
//
// The modules are loaded first; with no bundle folder given, every bundle of
// <staging>/accessibility is loaded. Exits 1 when a module or a bundle could not be loaded.
#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "accessibility/AccessibilityLoader.h"
#include "accessibility/QYValidationManager.h"
#include "base/PrintableText.h"
#include "runtime/Autorelease.h"

namespace {

std::filesystem::path defaultStaging(const char* argv0) {
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) self = argv0;
  return self.parent_path().parent_path() / "staging";
}

int usage(const char* argv0) {
  std::fprintf(stderr, "usage: %s [--module <library file>]... [--staging <tree>] [<bundle folder>...]\n", argv0);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path staging = defaultStaging(argv[0]);
  std::vector<std::string> modules, bundles;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--module") == 0 && i + 1 < argc)
      modules.push_back(argv[++i]);
    else if (std::strcmp(argv[i], "--staging") == 0 && i + 1 < argc)
      staging = argv[++i];
    else if (argv[i][0] == '-')
      return usage(argv[0]);
    else
      bundles.push_back(argv[i]);
  }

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
      std::printf("bundle not loaded: %s\n", kr::printable(result.problem).c_str());
      ++failures;
    }
  }
  QYValidationManager* manager = QYValidationManager::sharedInstance(QYValidationManager::classObject());
  for (const std::string& line : manager->reports()) std::printf("validation manager: %s\n", kr::printable(line).c_str());
  return failures ? 1 : 0;
}
