#include "hosts/plugins/HostProgram.h"

#include <system_error>

#include "base/PrintableText.h"

namespace kr::hosts {

std::filesystem::path stagingRootOfProgram(const char* argv0) {
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) self = std::filesystem::absolute(argv0);
  std::filesystem::path prefix = self.parent_path().parent_path();
  if (std::filesystem::is_directory(prefix / "staging")) return prefix / "staging";
  return prefix;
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

}  // namespace kr::hosts
