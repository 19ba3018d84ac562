#include "hosts/plugins/HostProgram.h"

#include <system_error>

#include "base/PrintableText.h"
#include "base/ProgramTree.h"

namespace kr::hosts {

std::filesystem::path stagingRootOfProgram(const char* argv0) { return programTree(argv0); }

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
