// What the host programs (kr-voice-host, kr-card-host, kr-account-store, ...) share: where they
// find the staging tree, how they read their plug-ins folder, and how they report what they
// loaded and refused.
//
//   std::filesystem::path plugins;
//   if (std::optional<int> exitStatus = kr::hosts::readPluginsFolder(argc, argv, kHelp, "account-store", plugins))
//     return *exitStatus;
//   kr::hosts::PluginHost host(requirement);
//   host.loadBundles(plugins);
//   kr::hosts::printLoadReport(host, stdout);
//
// Each line is printed whole, with one call, so that lines of several threads do not mix; paths,
// names and reasons go through kr::printable.
#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/plugins/PluginHost.h"
#include "support/Result.h"

namespace kr::hosts {

// <build>/bin/<program> finds <build>/staging; an installed program finds its prefix itself
// (kr::programTree, base/ProgramTree.h).
KR_EXPORT std::filesystem::path stagingRootOfProgram(const char* argv0);

// The command line of a host whose one option is "--plugins FOLDER" (and --help): sets `plugins`
// to FOLDER, or to the staging tree's plugins/<host> when it is not given. Answers the exit status
// when the program is to end here (--help, a bad argument), as kr::readCommandLine does.
KR_EXPORT std::optional<int> readPluginsFolder(int argc, char** argv, std::string_view help, std::string_view host,
                                               std::filesystem::path& plugins);

// "Refused bundle <path>: <why>" for each refused bundle.
KR_EXPORT void printRefusedBundles(const PluginHost& host, std::FILE* out);
// The refusals, then "Loaded <path>: principal class <Name>" for each bundle taken.
KR_EXPORT void printLoadReport(const PluginHost& host, std::FILE* out);

// What a host does with one plug-in it took: the lines to print, or why it could not.
using PluginLines = std::function<kr::Result<std::vector<std::string>>(const LoadedPlugin&)>;

// Loads the bundles in `plugins` whose principal classes meet `requirement` and pass `checks`,
// prints the load report on standard output ("No bundle in <folder> was loaded" when none was),
// then for each plug-in taken the lines `use` answers, indented by two spaces, or
// "  <couldNot>: <why>". Answers the exit status: 1 when no bundle was loaded or one could not be
// used, else 0. The plug-ins' objects live in an autorelease scope of its own.
KR_EXPORT int useEachPlugin(const std::filesystem::path& plugins, ClassRequirement requirement,
                            PluginHost::Checks checks, std::string_view couldNot, const PluginLines& use);

// A new, empty folder in the temporary folder, named <prefix>-XXXXXX, removed with all it holds
// when the object goes. path() is empty when the folder could not be made.
class KR_EXPORT TemporaryFolder {
 public:
  explicit TemporaryFolder(std::string_view prefix);
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace kr::hosts
