#include "hosts/plugins/HostProgram.h"

#include <unistd.h>

#include <system_error>
#include <utility>

#include "base/CommandLine.h"
#include "base/PrintableText.h"
#include "base/ProgramTree.h"
#include "runtime/Autorelease.h"

namespace kr::hosts {

std::filesystem::path stagingRootOfProgram(const char* argv0) { return programTree(argv0); }

std::optional<int> readPluginsFolder(int argc, char** argv, std::string_view help, std::string_view host,
                                     std::filesystem::path& plugins) {
  plugins = pluginsFolder(stagingRootOfProgram(argv[0]), host);
  const CommandLineOption options[] = {{"--plugins", "FOLDER", takeExistingFolder("--plugins", plugins)}};
  return readCommandLine(argc, argv, options, help);
}

void printRefusedBundles(const PluginHost& host, std::FILE* out) {
  for (const RefusedBundle& refused : host.refusedBundles())
    std::fprintf(out, "Refused bundle %s\n", printable(refused.reason).c_str());
}

void printLoadReport(const PluginHost& host, std::FILE* out) {
  printRefusedBundles(host, out);
  for (const LoadedPlugin& plugin : host.loadedPlugins())
    std::fprintf(out, "Loaded %s: principal class %s\n", printable(plugin.bundle->path()).c_str(),
                 printable(plugin.principalClass->name()).c_str());
}

int useEachPlugin(const std::filesystem::path& plugins, ClassRequirement requirement, PluginHost::Checks checks,
                  std::string_view couldNot, const PluginLines& use) {
  AutoreleaseScope scope;
  PluginHost host(requirement, std::move(checks));
  host.loadBundles(plugins);
  printLoadReport(host, stdout);
  int status = host.loadedPlugins().empty() ? 1 : 0;
  if (status) std::printf("No bundle in %s was loaded\n", printable(plugins.string()).c_str());
  const std::string because(couldNot);
  for (const LoadedPlugin& plugin : host.loadedPlugins()) {
    Result<std::vector<std::string>> lines = use(plugin);
    if (!lines) {
      std::printf("  %s: %s\n", because.c_str(), printable(lines.error().message()).c_str());
      status = 1;
      continue;
    }
    for (const std::string& line : *lines) std::printf("  %s\n", printable(line).c_str());
  }
  return status;
}

TemporaryFolder::TemporaryFolder(std::string_view prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data())) path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

}  // namespace kr::hosts
